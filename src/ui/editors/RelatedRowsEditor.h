#pragma once

#include "ui/editors/RecordEditor.h"
#include "ui/editors/EditorSupport.h"

#include <QDialog>

class QHBoxLayout;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tess {

class DataGateway;
class GridPage;
struct DataStatus;

// What the person and company editors share: a tab strip of the record's
// own page and its related-rows pages, Print, OK and Cancel; OK enabled by
// the first change (never without the edit right); closing with changes
// asks "Save or don't save?"; remembered values stored whenever it closes;
// read-only from the first showing when the user lacks the right.
class RelatedRowsEditor : public QDialog, public RecordEditor
{
    Q_OBJECT

public:
    explicit RelatedRowsEditor(RecordKind kind, QWidget *parent = nullptr);
    ~RelatedRowsEditor() override;

    QDialog *editorWindow() override { return this; }
    // Reload after a save conflict reads the record afresh; so can the live bar.
    bool canReload() const override { return true; }
    QTabWidget *tabs() const { return m_tabs; }

    // OK's steps; false when a check or the save refused (the window and
    // the edits stay).
    virtual bool save() = 0;

    void accept() override;
    void reject() override;
    void done(int result) override;

protected:
    void addPage(QWidget *page, const QString &caption, const char *key);
    QString currentPageKey() const;
    QHBoxLayout *buttonRow() const { return m_buttons; }
    QPushButton *okButton() const { return m_ok; }

    // loadRecord's start and end: the right is read, OK disabled.
    void beginLoad(bool canEdit);
    // Whether the store read the record; a failure is told to the user and
    // the window disabled.
    bool opened(const DataStatus &status);
    void endLoad();
    bool isLoaded() const { return m_loaded; }
    // The new record was stored before OK (a tab needed its key): closing
    // without saving takes it out again.
    void setStoredEarly() { m_storedEarly = true; }
    bool canEdit() const { return m_canEdit; }
    void markDirty();
    // The save work of a store whose save(gateway, record, user, pages)
    // stores the record and the pages given in its unit of work (joined by
    // saveInUnit's); the key it stored under comes back.
    template <class Store, class Record, class Pages>
    SaveWork storeWork(Store &store, Record &record, const Pages &pages)
    {
        return [&store, &record, pages](DataGateway &gateway, qint64 *key) {
            const DataStatus st = store.save(gateway, &record, EditorSupport::currentUserKey(), pages);
            *key = record.key;
            return st;
        };
    }
    // The key the pages query: -1 for a record not saved yet (no row has
    // it, while 0 would find every row that belongs to nobody).
    int pageKey() const;
    // A grid page printed with its totals ("4,5") under `title`.
    static void printGrid(GridPage *page, const QString &totals, const QString &title);

    void showEvent(QShowEvent *event) override;
    virtual QWidget *firstInput() const = 0;
    virtual void rememberValues() = 0;
    virtual void print() = 0;

private:

    QTabWidget *m_tabs;
    QHBoxLayout *m_buttons;
    QToolButton *m_print;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    bool m_loaded = false;
    bool m_canEdit = false;
    bool m_activated = false;
    bool m_remembered = false;
    bool m_storedEarly = false;
};

} // namespace tess
