#pragma once

#include "ui/editors/RecordEditor.h"

#include "core/data/DataError.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tess {

class DataGateway;

// What the material and money account editors share: a tab window over
// one record of a main table with a name box, "Category" and "Type"
// lists, and "&OK", "&Cancel", "&Help" and a print button below. OK is
// enabled by any edit once loaded (never without the edit right, when the
// window is read only); closing with unsaved edits asks "Save or don't
// save?", and a refused save keeps the window and the edits. The record
// and the rows of its pages are saved in one unit of work.
class TabbedEditor : public QDialog, public RecordEditor
{
    Q_OBJECT
public:
    QDialog *editorWindow() override { return this; }
    // Reload after a save conflict reads the record afresh; so can the live bar.
    bool canReload() const override { return true; }

    // The saving steps; false when a check or the database refused.
    virtual bool save() = 0;
    bool isReadOnly() const { return m_readOnly; }

    void accept() override;
    void reject() override;

protected:
    TabbedEditor(RecordKind kind, QWidget *parent);

    // The buttons' row, for the subclass's layout.
    QHBoxLayout *buttonRow();
    // A name box, the group lists, and a line edit or list that marks the
    // record edited.
    QLineEdit *addRecordLine(const QString &objectName, QWidget *parent);
    void createGroupLists(QWidget *parent);

    // Starts loading; whether the store read the record (a failure is
    // reported and leaves the window read only).
    bool opened(const DataStatus &status);
    // Fills the group lists and chooses the record's group and type.
    void loadGroups(const QString &groupTable, const QString &typeTable, int category, int type);
    int chosenCategory() const;
    int chosenType() const;
    // Ends loading: caption, fonts, first tab, OK disabled, and without
    // `editRight` the window read only.
    void finishLoading(bool editRight);
    void failLoading(const DataStatus &status);

    // An edit once loaded (what loading puts into the boxes is none).
    void markDirty();
    void markRecordDirty();
    void updateCaption();
    // Tells the user why the save stops and sends them back to `focus`.
    bool refuse(const QString &message, QWidget *focus);
    // Shows `page` and refuses with the failure's text.
    bool refuseOnPage(const DataStatus &status, QWidget *page, QWidget *focus);
    // The blank-name check of every save.
    bool nameGiven(const QString &message);

    // The base's save in one unit of work with `work` (the store's save,
    // whose unit joins it); on success the groups are kept for the picker
    // and the record counts as not edited.
    bool saveRecord(const SaveWork &work);
    virtual void print() = 0;

    static DataGateway *gateway();
    static int userKey();
    static bool hasRight(int right);

    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_name = nullptr;
    QComboBox *m_category = nullptr;
    QComboBox *m_type = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_help = nullptr;
    QToolButton *m_print = nullptr;
    bool m_loaded = false;
    bool m_readOnly = false;
    bool m_recordEdited = false;

private:
};

} // namespace tess
