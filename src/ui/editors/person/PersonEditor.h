#pragma once

#include "ui/editors/RelatedRowsEditor.h"

#include "core/data/DataError.h"
#include "core/editors/person/PersonStore.h"
#include "core/editors/work/PendingWorkRows.h"

namespace tess {

class DataGateway;
class DocumentRowsPage;
class GridPage;
class PartyMoneyPage;
class PersonGeneralPage;
class PersonJobsPage;
class RememberedBoxes;

// The editor of one person ("PersonEdit"): the person's own fields on the
// "General" page, and pages of the rows around the person: work on tasks,
// documents sent or received, payments, documents assigned, marketing
// contacts. Pages read their rows when first shown; only pages the user
// changed are written back, in the same unit of work as the person.
class PersonEditor : public RelatedRowsEditor
{
    Q_OBJECT

public:
    explicit PersonEditor(QWidget *parent = nullptr);
    ~PersonEditor() override;

    void loadRecord() override;
    StoredRow *storedRow() override { return &m_store.storedRow(); }
    bool save() override;

protected:
    QWidget *firstInput() const override;
    void rememberValues() override;
    void print() override;

private:
    void buildUi();
    void loadPage(int index);
    void loadDocumentsPage();
    void chooseCompany();
    void openFromDocumentsPage();
    void openDocument(DocumentRowsPage *page, int documentKey);
    PersonStore::Pages changedPages();

    DataGateway *m_gateway = nullptr;
    PersonStore m_store;
    PersonRecord m_record;
    PendingWorkRows m_pendingWork; // the work rows this window collects until OK

    RememberedBoxes *m_remembered;
    PersonGeneralPage *m_general = nullptr;
    PersonJobsPage *m_jobs = nullptr;
    GridPage *m_documents = nullptr;
    PartyMoneyPage *m_payments = nullptr;
    DocumentRowsPage *m_assign = nullptr;
    DocumentRowsPage *m_marketing = nullptr;
};

} // namespace tess
