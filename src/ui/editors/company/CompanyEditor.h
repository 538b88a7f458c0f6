#pragma once

#include "core/records/RecordKind.h"

#include "ui/editors/RelatedRowsEditor.h"

#include "core/data/DataError.h"
#include "core/editors/company/CompanyStore.h"

namespace tess {

class CompanyGeneralPage;
class CompanyMaterialsPage;
class DataGateway;
class GridPage;
class PartyMoneyPage;
class RememberedBoxes;

// The editor of one company ("CompanyEdit"): its own fields on "General",
// its persons, projects and documents (read only; a double click opens
// their editor with this company preset), and its own money transactions
// and material operations (editable, written back on OK in the same unit
// of work as the company). A new company is saved as soon as another page
// is chosen, so that the pages' records can refer to it.
class CompanyEditor : public RelatedRowsEditor
{
    Q_OBJECT

public:
    explicit CompanyEditor(QWidget *parent = nullptr);
    ~CompanyEditor() override;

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
    void reloadPage(GridPage *page);
    bool saveEarly();
    void openFromPage(GridPage *page, RecordKind kind);
    void chooseContact(bool alternative, QWidget *anchor, qint64 currentKey);
    void chooseParent(QWidget *anchor, qint64 currentKey);
    CompanyStore::Pages changedPages() const;

    DataGateway *m_gateway = nullptr;
    CompanyStore m_store;
    CompanyRecord m_record;

    RememberedBoxes *m_remembered;
    CompanyGeneralPage *m_general = nullptr;
    GridPage *m_persons = nullptr;
    GridPage *m_projects = nullptr;
    GridPage *m_documents = nullptr;
    PartyMoneyPage *m_money = nullptr;
    CompanyMaterialsPage *m_materials = nullptr;
};

} // namespace tess
