/*
 * Shows the installed HTML help in one shared window and routes F1 to it. The F1 filter, installed
 * once on the application, takes the help context of the widget receiving the key from contextOf.
 * showContext then creates or reparents the single window and opens the page that pageFor gives
 * for that context. Esc closes the window through its own event filter. When a page file is
 * missing, a short HTML note naming the help folder appears instead.
 */
#include "HelpWindow.h"

#include "core/app/settings/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace tess {

namespace {
// An application-wide filter, because a shortcut of the main window does not
// reach a modal window that blocks it.
class F1Filter : public QObject
{
public:
    using QObject::QObject;

protected:
    // Only key presses sent to widgets are examined; every other event passes on unchanged.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Shift+F1 stays "What's This".
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        // Returning true consumes F1, so the widget that received it does not also act on it.
        HelpWindow::showContext(HelpWindow::contextOf(static_cast<QWidget *>(watched)));
        return true;
    }
};
} // namespace

int HelpWindow::contextOf(const QWidget *widget)
{
    // Walks up through the parents, and the first valid property wins, so a control's own context
    // overrides its window's. A property that is not a number gives toInt()'s 0.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant context = w->property("helpContext");
        if (context.isValid())
            return context.toInt();
    }
    return 1000;
}

void HelpWindow::installF1Key()
{
    // The QPointer turns null if the filter is destroyed along with qApp, so a later application
    // gets a new filter. With no application, nothing is installed.
    static QPointer<F1Filter> filter;
    if (filter || !qApp)
        return;
    filter = new F1Filter(qApp);
    qApp->installEventFilter(filter);
}

QString HelpWindow::helpFolder() { return ProgramFolder::shareFile(QStringLiteral("help")); }

QString HelpWindow::pageFor(int context)
{
    // Examples: 1010 gives lists.html, 2410 gives person.html, and 2500 gives editors.html. 2900
    // gives lists.html because its case is matched before the 2000–2999 range test. 5000 gives
    // index.html.
    switch (context) {
    case 1001: return QStringLiteral("login.html");
    case 1005: case 1007: case 1010: case 1012: case 1015: case 1018: case 1100: case 2900:
        return QStringLiteral("lists.html");
    case 1002: return QStringLiteral("backup.html");
    case PersonEditorContext: return QStringLiteral("person.html");
    case CompanyEditorContext: return QStringLiteral("company.html");
    default:
        if (context >= 2000 && context < 3000)
            return QStringLiteral("editors.html");
        return QStringLiteral("index.html");
    }
}

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Tessarine Help"));
    setAccessibleName(windowTitle());
    // Closing deletes the window. showContext's QPointer then becomes null, and the next call
    // builds a new window.
    setAttribute(Qt::WA_DeleteOnClose);
    m_browser->setObjectName(QStringLiteral("txtHelp"));
    // Named for screen readers by what it shows (the page's title, below).
    m_browser->setAccessibleName(windowTitle());
    // After each page load, the accessible name follows the page's title, falling back to the
    // window title when the page has none.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        m_browser->setAccessibleName(title.isEmpty() ? windowTitle() : title);
    });
    // Esc closes the help wherever the focus is in it: the browser's keys
    // and those its siblings pass up to this window.
    m_browser->installEventFilter(this);
    installEventFilter(this);
    // Relative page names and links resolve against the help folder.
    m_browser->setSearchPaths({helpFolder()});
    // External links open in the system's browser rather than inside the help window.
    m_browser->setOpenExternalLinks(true);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("HelpToolbar"));
    bar->setAccessibleName(QStringLiteral("Help pages"));
    bar->addAction(QStringLiteral("Back"), m_browser, &QTextBrowser::backward);
    bar->addAction(QStringLiteral("Contents"), this, [this] { open(QStringLiteral("index.html")); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_browser);
    resize(640, 520);
}

void HelpWindow::open(const QString &page)
{
    const QString path = QDir(helpFolder()).filePath(page);
    // When the page is absent, a note replaces it. The folder path is HTML-escaped because it is
    // inserted into markup.
    if (QFileInfo::exists(path))
        m_browser->setSource(QUrl::fromLocalFile(path));
    else
        m_browser->setHtml(QStringLiteral("<h1>Help</h1><p>The help pages are not installed (looked in %1).</p>")
                               .arg(helpFolder().toHtmlEscaped()));
}

bool HelpWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Esc closes the window with any modifiers held. It is consumed so the browser does not also
    // handle it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QString HelpWindow::currentPage() const { return m_browser->source().fileName(); }

HelpWindow *HelpWindow::showContext(int context)
{
    static QPointer<HelpWindow> window;
    // The help window is parented to the active modal window so that window's modality does not
    // block it. When the help window itself is the modal widget, it is ignored. With no modal
    // window, the parent is null and the help window stands alone.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == window)
        modal = nullptr;
    if (!window)
        window = new HelpWindow(modal);
    else if (window->parentWidget() != modal)
        window->setParent(modal, Qt::Window);
    window->m_context = context;
    window->open(pageFor(context));
    // Shown, raised and activated on every call, so a window that already exists comes to the
    // front at the new page.
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace tess
