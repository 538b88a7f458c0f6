// The task editor's print button: the task sheet, or the grid of the tab
// that is shown.

#include "TaskEditor.h"

#include "ui/editors/money/TaskMoneyPage.h"
#include "ui/widgets/EditGrid.h"

#include "TaskPredecessorsPage.h"
#include "TaskWorkPage.h"

#include "ui/reports/PrintGridReport.h"
#include "ui/reports/RecordSheetPairs.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>

namespace tess {

// Prints what the selected tab holds, titled with the task name. On the predecessors tab it copies
// five visible columns of the link rows into an in-memory recordset of text fields and hands that
// to the grid report. The job, materials, documents and both money tabs preview their own grids.
// Every other tab prints a sheet of the General page's caption and value pairs with the notes
// added.
void TaskEditor::print()
{
    const QString name = m_name->text();
    QWidget *page = m_tabs->currentWidget();
    if (page == m_pred) {
        // Open cell editors are committed first, so the copied texts include what is still being
        // typed.
        m_pred->commitEditors();
        const QVector<int> visible{TaskPredecessorsPage::PredName, TaskPredecessorsPage::TypeText,
                                   TaskPredecessorsPage::Lag, TaskPredecessorsPage::PredStart,
                                   TaskPredecessorsPage::PredFinish};
        QStringList captions;
        QVector<int> widths;
        Recordset rs;
        for (int c : visible) {
            captions << m_pred->grid()->horizontalHeaderItem(c)->text();
            // The name column gets 3000, the lag 1000 and the start and finish columns 1800 each.
            widths << (c == TaskPredecessorsPage::PredName ? 3000 : c == TaskPredecessorsPage::Lag ? 1000 : 1800);
            rs.appendField(captions.last(), FieldType::Text);
        }
        rs.openInMemory();
        // Only the rows linkRows returns are copied, each cell as text in the order of `visible`.
        for (int r : m_pred->linkRows()) {
            rs.addNew();
            for (int i = 0; i < visible.size(); ++i)
                rs.setValue(i, m_pred->grid()->item(r, visible.at(i))->text());
        }
        PrintGridReport(captions, widths, QStringLiteral("Predecessors of the ") + name, rs, QString(), QString(),
                        QString());
        return;
    }
    if (page == m_job) {
        // Only the job grid gets a total setting before its preview; the other grids preview as
        // they are.
        m_job->grid()->setTotal(QStringLiteral("2,3"));
        m_job->grid()->PreviewGrid(QStringLiteral("Tasks for project ") + name);
        return;
    }
    if (page == m_materials) {
        m_materials->grid()->PreviewGrid(QStringLiteral("Materials for project ") + name);
        return;
    }
    if (page == m_documents) {
        m_documents->grid()->PreviewGrid(QStringLiteral("Documents for project ") + name);
        return;
    }
    if (page == m_moneyCompany) {
        m_moneyCompany->grid()->PreviewGrid(QStringLiteral("Company money for project ") + name);
        return;
    }
    if (page == m_moneyPerson) {
        m_moneyPerson->grid()->PreviewGrid(QStringLiteral("Person money for project ") + name);
        return;
    }
    // "General" and "Notes": the task sheet.
    QVector<SheetPair> pairs = collectSheetPairs(m_general);
    pairs.push_back({QStringLiteral("Notes"), m_notes->toPlainText()});
    // The title is the project's text, a colon and the task name.
    PrintRecordSheet(m_project->text() + QStringLiteral(":   ") + name, pairs);
}

} // namespace tess
