#pragma once

#include "lists/commands/RecordEditor.h"

#include "data/DataError.h"
#include "data/Recordset.h"
#include "editors/work/PendingWorkRows.h"

#include <QDialog>

class QPushButton;
class QTabWidget;
class QToolButton;

namespace tess {

class DataGateway;
class DocumentRowsPage;
class GridPage;
class MoneyRowsPage;
class PersonGeneralPage;
class PersonJobsPage;
class RememberedBoxes;

// The editor of one person ("PersonEdit"): the person's own fields on the
// "General" page, and pages of the rows around the person: work on tasks,
// documents sent or received, payments, documents assigned, marketing
// contacts. Pages read their rows when first shown; only pages the user
// changed are written back, in the same unit of work as the person.
class PersonEditor : public QDialog, public RecordEditor
{
    Q_OBJECT

public:
    explicit PersonEditor(QWidget *parent = nullptr);
    ~PersonEditor() override;

    QDialog *editorWindow() override { return this; }
    void loadRecord() override;

    // OK's steps; false when a check or the save refused (the window and
    // the edits stay).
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
    int pageKey() const;
    void chooseCompany();
    void openFromDocumentsPage();
    void openDocument(DocumentRowsPage *page, int documentKey);
    void print();
    bool checkPages();
    DataStatus savePages(int personKey);
    bool keepOpenOnClose();

    DataGateway *m_gateway = nullptr;
    Recordset m_rs;
    PendingWorkRows m_pendingWork; // the work rows this window collects until OK
    bool m_loaded = false;
    bool m_canEdit = false;
    bool m_activated = false;
    bool m_closing = false;

    RememberedBoxes *m_remembered;
    QTabWidget *m_tabs = nullptr;
    PersonGeneralPage *m_general = nullptr;
    PersonJobsPage *m_jobs = nullptr;
    GridPage *m_documents = nullptr;
    MoneyRowsPage *m_payments = nullptr;
    DocumentRowsPage *m_assign = nullptr;
    DocumentRowsPage *m_marketing = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QToolButton *m_print = nullptr;
};

} // namespace tess
