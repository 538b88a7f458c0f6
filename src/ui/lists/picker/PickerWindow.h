#pragma once

#include "core/editors/EditRequest.h"

#include <QDialog>

#include <functional>

class QPushButton;

namespace tess {

class ListWindow;

// The modal picker: the list window of a kind in selection mode. Select,
// a double click on a row or Enter hand the row's key back (chosenKey);
// Cancel and the frame's close button leave the caller's key unchanged.
// New and Edit open the kind's editor modally; Find searches the database
// over the shown columns and moves the tree to the record's group.
class PickerWindow : public QDialog
{
    Q_OBJECT

public:
    // Opens the kind's editor modally for the request (key 0: new, with
    // the presets). Set at start-up (the record commands).
    using ModalEditor = std::function<EditResult(const EditRequest &request, QWidget *parent)>;
    static ModalEditor &modalEditor();

    explicit PickerWindow(QWidget *parent = nullptr);
    ~PickerWindow() override;

    // Before load(): the kind to pick from and the caller's current key.
    void setKind(RecordKind kind) { m_kind = kind; }
    void setCurrentKey(qint64 key) { m_key = key; }
    // The key chosen; the caller's key when nothing was chosen.
    qint64 chosenKey() const { return m_key; }

    // Builds the window for the kind: its own size and combo choice from
    // section <Kind>ListM, the remembered node, and the row of the current
    // key made current when it is shown.
    void load();
    ListWindow *list() const { return m_list; }

    // Size from the caller's section ("MHeight", "MWidth", twips).
    void applyCallerSize(const QString &section, int defaultHeightTwips = 4500, int defaultWidthTwips = 8500);
    // Beside the control that opened the picker, kept on its screen.
    // `rowTop` (global y) and the larger offsets are for grid callers.
    void placeBeside(QWidget *control, bool gridCaller = false, int rowTop = -1);

    // The whole calling contract: size, place, show modally, read the key.
    static qint64 pick(RecordKind kind, qint64 currentKey, QWidget *control,
                       const QString &sizeSection = QString());

    // The picker's commands (buttons, double click, Enter).
    void selectCurrent();
    void newRecord();
    void editRecord();
    void findInDatabase(const QString &text);

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void adaptButtons();
    void switchToCategories();
    void saveOwnState();

    RecordKind m_kind = RecordKind::Person;
    qint64 m_key = 0;
    bool m_loaded = false;
    ListWindow *m_list = nullptr;
    QPushButton *m_select = nullptr;
    QString m_lastSearch;
};

} // namespace tess
