#pragma once

#include <QWidget>

class QTextBrowser;

namespace tess {

// The program's own help: the installed HTML pages, opened at the page of
// a window's help context.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    // Shows the one help window at the page of `context`. While a modal
    // window is open the help window belongs to it, or the modal window
    // would block it.
    static HelpWindow *showContext(int context);
    // The help context of the window `widget` is in: the nearest
    // "helpContext" property on it or a parent, else 1000 (the main window's).
    static int contextOf(const QWidget *widget);
    // Makes F1 open the help in every window of the application, modal
    // ones (the login, dialogs) included, at the context of the widget that
    // has the keyboard focus. Installed once on the application.
    static void installF1Key();
    // The contexts of editors with a page of their own (others of 2000 to
    // 2999 open "Editing records").
    static constexpr int PersonEditorContext = 2410;
    static constexpr int CompanyEditorContext = 2420;
    // The page of a help context (index.html for unknown ones).
    static QString pageFor(int context);
    static QString helpFolder();

    QString currentPage() const;
    int currentContext() const { return m_context; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit HelpWindow(QWidget *parent = nullptr);
    void open(const QString &page);

    QTextBrowser *m_browser;
    int m_context = 0;
};

} // namespace tess
