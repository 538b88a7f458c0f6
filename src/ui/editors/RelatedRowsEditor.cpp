/*
 * Builds the common dialog for editors whose record has related-row tab pages, and routes OK,
 * Cancel and closing through RecordEditor's save and close routines. A subclass's loadRecord
 * brackets its reading with beginLoad and endLoad. While loading, markDirty ignores the changes
 * that filling the widgets causes, and endLoad leaves the editor clean. The first showing focuses
 * the first input and, without the edit right, locks the form and the grid rows. Closing runs
 * rememberValues once, and a new record that was stored early but not saved is removed again.
 */
#include "RelatedRowsEditor.h"

#include "EditorSupport.h"
#include "GridPage.h"

#include "ui/app/MakeFormReadOnly.h"
#include "core/app/Prompter.h"
#include "ui/app/WindowRoutines.h"
#include "core/data/DataGateway.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace tess {

RelatedRowsEditor::RelatedRowsEditor(RecordKind kind, QWidget *parent)
    : QDialog(parent)
    , RecordEditor(kind)
    , m_tabs(new QTabWidget(this))
    , m_buttons(new QHBoxLayout)
    , m_print(new QToolButton(this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(recordKindInfo(kind).editorWindow);
    // F1 and Help open the record editors' page, not the program's contents.
    setProperty("helpContext", 2000);
    // Removes the title bar's context-help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    m_print->setObjectName(QStringLiteral("cmdPrint"));
    m_print->setText(QStringLiteral("Print"));
    m_print->setToolTip(QStringLiteral("Print report"));
    m_print->setAccessibleName(QStringLiteral("Print report"));
    m_ok->setObjectName(QStringLiteral("OKButton"));
    // OK starts disabled, follows the dirty state from here on, and the live-change bar is
    // created.
    setOkButton(m_ok);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    m_buttons->addWidget(m_print);
    m_buttons->addStretch();
    m_buttons->addWidget(m_ok);
    m_buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(m_buttons);
    // accept and reject are overridden, so these connections reach the save and close routines.
    connect(m_ok, &QPushButton::clicked, this, &RelatedRowsEditor::accept);
    connect(m_cancel, &QPushButton::clicked, this, &RelatedRowsEditor::reject);
    connect(m_print, &QToolButton::clicked, this, [this] { print(); });
}

RelatedRowsEditor::~RelatedRowsEditor() = default;

void RelatedRowsEditor::addPage(QWidget *page, const QString &caption, const char *key)
{
    // currentPageKey reads this property back; it is an empty string when no page is current.
    page->setProperty("tabKey", QLatin1String(key));
    m_tabs->addTab(page, caption);
}

QString RelatedRowsEditor::currentPageKey() const
{
    return m_tabs->currentWidget() ? m_tabs->currentWidget()->property("tabKey").toString() : QString();
}

void RelatedRowsEditor::beginLoad(bool canEdit)
{
    m_loaded = false;
    m_canEdit = canEdit;
    // Reading the right also sets whether OK may ever be enabled.
    setEditAllowed(canEdit);
}

bool RelatedRowsEditor::opened(const DataStatus &status)
{
    if (status)
        return true;
    Prompter::instance().failure(status);
    // Disabling the whole window keeps a record that failed to load from being edited or saved.
    setEnabled(false);
    return false;
}

void RelatedRowsEditor::endLoad()
{
    m_loaded = true;
    setClean();
}

void RelatedRowsEditor::markDirty()
{
    // What the loading itself puts into the boxes is no edit.
    if (m_loaded)
        RecordEditor::markDirty();
}

// For example, a stored key of 57 gives 57, and a new record with key 0 gives -1.
int RelatedRowsEditor::pageKey() const { return m_request.key > 0 ? int(m_request.key) : -1; }

void RelatedRowsEditor::printGrid(GridPage *page, const QString &totals, const QString &title)
{
    page->grid()->setTotal(totals);
    page->grid()->PreviewGrid(title);
}

void RelatedRowsEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus and the read-only state are applied only on the first showing; showing the window
    // again keeps the user's focus.
    if (m_activated)
        return;
    m_activated = true;
    if (QWidget *first = firstInput())
        first->setFocus();
    if (!m_canEdit) {
        makeFormReadOnly(this);
        for (GridPage *page : findChildren<GridPage *>())
            page->setReadOnlyRows(true);
    }
}

void RelatedRowsEditor::accept()
{
    // Without the right, OK closes through the base reject, so no save question is asked.
    if (!m_canEdit) {
        m_saved = false; // nothing is saved without the right
        QDialog::reject();
        return;
    }
    if (save())
        QDialog::accept();
}

void RelatedRowsEditor::reject()
{
    closeAsking([this] { return save(); });
    // A visible window means the user stayed, and a saved record stays stored. Only a closed,
    // unsaved, early-stored record is removed, and the flag is cleared first so it is removed
    // once.
    if (!m_storedEarly || isVisible() || m_saved)
        return;
    m_storedEarly = false;
    const QString table = recordKindInfo(kind()).table.toLower();
    if (DataGateway *gateway = EditorSupport::gateway())
        dropStoredEarly(*gateway, table);
}

void RelatedRowsEditor::done(int result)
{
    // Remembered whether saved or not; nothing at all without the right.
    if (m_loaded && m_canEdit && !m_remembered) {
        m_remembered = true;
        rememberValues();
    }
    QDialog::done(result);
}

} // namespace tess
