/*
 * Builds the vCard contact import on RecordImportWindow: the base supplies the file choice and the
 * run, this class adds category and type lists for persons and for companies and turns one file
 * into imported records. importFile reads the file with VCardReader and hands the contacts, with
 * the four chosen keys and the user's key, to ContactImporter, whose summary it returns.
 */
#include "ContactImportWindow.h"

#include "ImportForm.h"

#include "core/import/ImportRights.h"
#include "core/import/RecordImporters.h"
#include "core/import/VCardReader.h"
#include "core/records/RecordKind.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace tess {

// The base receives the settings section, window title, file label and file filter.
ContactImportWindow::ContactImportWindow(QWidget *parent)
    : RecordImportWindow(QStringLiteral("ImportContacts"), QStringLiteral("Import Contacts from vCard files"),
                         QStringLiteral("vCard file:"), QStringLiteral("vCard files (*.vcf *.vcard);;All files (*)"),
                         parent)
{
    auto *persons = new QGroupBox(QStringLiteral("Import Persons into:"));
    auto *personForm = new QFormLayout(persons);
    // Each choiceRow adds a labelled list to the form and returns it; persons and companies get
    // separate lists so each kind can go to its own category and type.
    m_personGroup = ImportForm::choiceRow(personForm, QStringLiteral("Category"), QStringLiteral("cmbCategoryP"));
    m_personType = ImportForm::choiceRow(personForm, QStringLiteral("Type"), QStringLiteral("cmbTypeP"));
    auto *companies = new QGroupBox(QStringLiteral("Import Companies into:"));
    auto *companyForm = new QFormLayout(companies);
    m_companyGroup = ImportForm::choiceRow(companyForm, QStringLiteral("Category"), QStringLiteral("cmbCategoryC"));
    m_companyType = ImportForm::choiceRow(companyForm, QStringLiteral("Type"), QStringLiteral("cmbTypeC"));
    m_personGroup->setAccessibleName(QStringLiteral("Person category"));
    m_personType->setAccessibleName(QStringLiteral("Person type"));
    m_companyGroup->setAccessibleName(QStringLiteral("Company category"));
    m_companyType->setAccessibleName(QStringLiteral("Company type"));
    body()->addWidget(persons);
    body()->addWidget(companies);
    // Without a gateway the four lists stay empty.
    if (DataGateway *g = gateway()) {
        // Person and company lists are filled from the group and type tables that recordKindInfo
        // names for each kind.
        ImportForm::fillGroups(m_personGroup, *g, recordKindInfo(RecordKind::Person).groupTable);
        ImportForm::fillGroups(m_personType, *g, recordKindInfo(RecordKind::Person).typeTable);
        ImportForm::fillGroups(m_companyGroup, *g, recordKindInfo(RecordKind::Company).groupTable);
        ImportForm::fillGroups(m_companyType, *g, recordKindInfo(RecordKind::Company).typeTable);
    }
}

// The kinds returned here are the ones ImportRights gives for contact import.
QVector<RecordKind> ContactImportWindow::kindsAdded() const { return ImportRights::contactKinds(); }

bool ContactImportWindow::importFile(const QString &path, const ImportProgress &progress, ImportSummary *summary,
                                     QString *error)
{
    const VCardReader::Result read = VCardReader::readFile(path);
    // A file that yields no contact fails: the error is the reader's problems, one per line, or
    // "No contact found in" plus the path when it reported none.
    if (read.contacts.isEmpty()) {
        *error = read.problems.isEmpty() ? QStringLiteral("No contact found in ") + path : read.problems.join(QLatin1Char('\n'));
        return false;
    }
    // The choice is read from the lists at import time, with the current user's key last.
    const ContactImporter::Choice choice{ImportForm::chosenKey(m_personGroup), ImportForm::chosenKey(m_personType),
                                         ImportForm::chosenKey(m_companyGroup), ImportForm::chosenKey(m_companyType),
                                         userKey()};
    *summary = ContactImporter(*gateway(), choice).run(read.contacts, progress);
    // Problems from a file that still gave contacts become skipped entries of the summary, so the
    // import counts as done and they are shown with its result.
    for (const QString &p : read.problems)
        summary->skip(path, p);
    return true;
}

} // namespace tess
