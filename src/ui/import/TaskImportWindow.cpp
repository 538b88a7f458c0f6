/*
 * Builds the task import window on top of RecordImportWindow. It adds a read-only project field,
 * chosen through a picker hook set at start-up, and category and type boxes filled from TaskGroup
 * and TaskType. importFile() reads the iCalendar file with CalendarReader. When the file yields
 * to-dos, it hands them to TaskImporter together with the chosen keys and the current user, and
 * returns the summary for the base window to show.
 */
#include "TaskImportWindow.h"

#include "ImportForm.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"
#include "core/import/CalendarReader.h"
#include "core/import/ImportTargetNames.h"
#include "core/import/ImportRights.h"
#include "core/import/RecordImporters.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tess {

TaskImportWindow::ProjectPicker &TaskImportWindow::projectPicker()
{
    // One function object for the whole program; while it is empty the "..." button does nothing.
    static ProjectPicker picker;
    return picker;
}

TaskImportWindow::TaskImportWindow(QWidget *parent)
    : RecordImportWindow(QStringLiteral("ImportTasks"), QStringLiteral("Import Tasks from iCalendar files"),
                         QStringLiteral("iCalendar file:"),
                         QStringLiteral("iCalendar files (*.ics *.ical *.ifb);;All files (*)"), parent)
{
    auto *into = new QGroupBox(QStringLiteral("Import Tasks into:"));
    auto *form = new QFormLayout(into);
    QToolButton *choose = nullptr;
    m_project = ImportForm::pathRow(form, QStringLiteral("Project"), QStringLiteral("txtProject"), &choose);
    m_project->setReadOnly(true);
    connect(choose, &QToolButton::clicked, this, [this, choose] {
        // The picker returns the current key when nothing new is chosen, so setProject then only
        // rereads the same name.
        if (projectPicker())
            setProject(projectPicker()(m_projectKey, choose));
    });
    m_group = ImportForm::choiceRow(form, QStringLiteral("Category"), QStringLiteral("cmbCategory"));
    m_type = ImportForm::choiceRow(form, QStringLiteral("Type"), QStringLiteral("cmbType"));
    body()->addWidget(into);
    // Without an open database both boxes stay empty.
    if (DataGateway *g = gateway()) {
        ImportForm::fillGroups(m_group, *g, QStringLiteral("TaskGroup"));
        ImportForm::fillGroups(m_type, *g, QStringLiteral("TaskType"));
    }
}

void TaskImportWindow::setProject(qint64 key)
{
    m_projectKey = key;
    // With no database the field is cleared, but the key is still stored.
    const QString name = gateway() ? ImportTargetNames::project(*gateway(), key) : QString();
    m_project->setText(name);
}

QVector<RecordKind> TaskImportWindow::kindsAdded() const { return ImportRights::taskKinds(); }

bool TaskImportWindow::importFile(const QString &path, const ImportProgress &progress, ImportSummary *summary,
                                  QString *error)
{
    const CalendarReader::Result read = CalendarReader::readFile(path);
    // No to-dos fails the import: the reader's problems, one per line, become the error, or, if
    // there are none, a message naming the path.
    if (read.tasks.isEmpty()) {
        *error = read.problems.isEmpty() ? QStringLiteral("No to-do found in ") + path : read.problems.join(QLatin1Char('\n'));
        return false;
    }
    // gateway() is non-null here because accept() checked it before calling importFile; the
    // project key is narrowed to int for the importer.
    const TaskImporter::Choice choice{int(m_projectKey), ImportForm::chosenKey(m_group), ImportForm::chosenKey(m_type),
                                      userKey()};
    *summary = TaskImporter(*gateway(), choice).run(read.tasks, progress);
    return true;
}

} // namespace tess
