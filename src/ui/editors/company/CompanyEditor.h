#pragma once

#include "lists/commands/RecordEditor.h"

#include "data/DataError.h"
#include "data/Recordset.h"

#include <QDialog>

class QPushButton;
class QTabWidget;
class QToolButton;

namespace tess {

class CompanyGeneralPage;
class CompanyMaterialsPage;
class DataGateway;
class GridPage;
class MoneyRowsPage;
class RememberedBoxes;

// The editor of one company ("CompanyEdit"): its own fields on "General",
// its persons, projects and documents (read only; a double click opens
// their editor with this company preset), and its own money transactions
// and material operations (editable, written back on OK in the same unit
// of work as the company). A new company is saved as soon as another page
// is chosen, so that the pages' records can refer to it.
class CompanyEditor : public QDialog, public RecordEditor
{
    Q_OBJECT

public:
    explicit CompanyEditor(QWidget *parent = nullptr);
    ~CompanyEditor() override;

    QDialog *editorWindow() override { return this; }
    void loadRecord() override;

    bool save();
    bool isDirty() const;
    QTabWidget *tabs() const { return m_tabs; }

    void accept() override;
    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    void markDirty();
    void loadPage(int index);
    void reloadPage(GridPage *page);
    int pageKey() const;
    bool saveEarly();
    DataStatus saveCompanyRow(int *key);
    void openFromPage(GridPage *page, const QString &kind);
    void chooseContact(bool alternative, QWidget *anchor, qint64 currentKey);
    void chooseParent(QWidget *anchor, qint64 currentKey);
    void print();
    bool checkPages();
    bool keepOpenOnClose();

    DataGateway *m_gateway = nullptr;
    Recordset m_rs;
    bool m_loaded = false;
    bool m_canEdit = false;
    bool m_activated = false;
    bool m_closing = false;

    RememberedBoxes *m_remembered;
    QTabWidget *m_tabs = nullptr;
    CompanyGeneralPage *m_general = nullptr;
    GridPage *m_persons = nullptr;
    GridPage *m_projects = nullptr;
    GridPage *m_documents = nullptr;
    MoneyRowsPage *m_money = nullptr;
    CompanyMaterialsPage *m_materials = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QToolButton *m_print = nullptr;
    QToolButton *m_help = nullptr;
};

} // namespace tess
