// "Send email" and "Print report" of the document editor.

#include "DocumentEditor.h"

#include "DocumentEditorHooks.h"

#include "core/app/Prompter.h"
#include "core/editors/document/DocumentMail.h"
#include "core/editors/document/OrderSubtitle.h"
#include "ui/lists/ListWindowHooks.h"
#include "core/reports/CellDate.h"
#include "ui/reports/PrintGridReport.h"
#include "ui/reports/RecordSheetPairs.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

#include <QComboBox>
#include "ui/widgets/DateBox.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace tess {

void DocumentEditor::sendEmail()
{
    // With no hook wired, the button does nothing.
    const auto &send = DocumentEditorHooks::instance().sendEmail;
    if (!send)
        return;
    // Every recipient of a mailing is recorded against this document, so
    // a new one is saved first; a refused save sends nothing.
    if (m_request.key == 0 && !save())
        return;
    // Subject and body are taken from the text as shown, even if unsaved. Only attached file
    // locations that exist are passed on.
    MailRequest request;
    request.documentKey = m_request.key;
    request.subject = m_subject->text();
    request.body = m_notes->toPlainText();
    request.attachments = DocumentMail::existingAttachments(fileLocations());
    request.personTo = linkKey(PersonTo);
    request.companyTo = linkKey(CompanyTo);
    MailResult result;
    {
        // The pause object lives only as long as the modal send call; it is destroyed before the
        // history is touched.
        ReminderPause pause;
        result = send(request, this);
    }
    // If the mailing was not sent or returned no history line, the document stays as it was.
    // Otherwise the line is appended to the history box and the editor is marked changed, so the
    // line is stored with the next save.
    if (!result.ok || result.history.isEmpty())
        return;
    m_history->setPlainText(DocumentMail::appendHistory(m_history->toPlainText(), result.history));
    markDirty();
}

void DocumentEditor::setPrintDestination(const ReportDestination &destination) { m_printDestination = destination; }

void DocumentEditor::printPage()
{
    // A copy is used, so a destination without a parent gets this window without altering the
    // destination set by setPrintDestination.
    ReportDestination destination = m_printDestination;
    if (!destination.parent)
        destination.parent = this;
    const QString name = m_name->text();
    // The report is chosen by the current tab's object name. Any page not listed here, the general
    // page among them, prints the document card.
    const QString page = m_tabs->currentWidget()->objectName();
    if (page == QLatin1String("files")) {
        m_files->PreviewGrid(QStringLiteral("Files for document ") + name, QString(), destination);
    } else if (page == QLatin1String("assign")) {
        m_assign->PreviewGrid(QStringLiteral("Persons assign to document ") + name, QString(), destination);
    } else if (page == QLatin1String("childdoc")) {
        m_children->PreviewGrid(QStringLiteral("Child documents of the ") + name, QString(), destination);
    } else if (page == QLatin1String("material") || page == QLatin1String("money")) {
        EditGrid *grid = page == QLatin1String("material") ? m_material : m_money;
        // The material report totals columns 4 and 5, which setOrderTotals treats as estimate and
        // actual; the money report gets an empty total list.
        grid->setTotal(page == QLatin1String("material") ? QStringLiteral("4,5") : QString());
        // The subtitle is built from the creation date and the current sender, recipient and task
        // boxes.
        grid->PreviewGrid(name, orderSubtitle(cellDateText(m_dateCreate->date()), parties()), destination);
    } else {
        // The document card: the general page's captions and values, the
        // notes at the end.
        QVector<SheetPair> pairs = collectSheetPairs(m_tabs->widget(0));
        pairs.append({QStringLiteral("Notes"), m_notes->toPlainText()});
        PrintRecordSheet(name, pairs, destination);
    }
}

} // namespace tess
