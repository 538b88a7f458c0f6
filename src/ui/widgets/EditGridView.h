#pragma once

#include <QTableView>

#include <functional>

namespace tess {

// The grid inside EditGrid: reports cell changes in the order the editors
// need (leave the old cell, then enter the new one) and turns keys and
// clicks on the current cell into editor requests.
class EditGridView : public QTableView
{
    Q_OBJECT
public:
    explicit EditGridView(QWidget *parent = nullptr);

    // Enter, F2, F4, Space or a typed character (in `typed`) on the current
    // cell; returns whether the cell took the key. Keys it leaves go on as
    // usual (Enter to a dialog's default button).
    using Activator = std::function<bool(const QModelIndex &index, const QString &typed)>;
    void setActivator(Activator activator) { m_activate = std::move(activator); }
    // The Delete key on the current cell; returns whether it was used.
    using Deleter = std::function<bool(const QModelIndex &index)>;
    void setDeleter(Deleter deleter) { m_delete = std::move(deleter); }

signals:
    void leavingCell();
    void enteredCell(const QModelIndex &current);
    // A click on the cell that is already current.
    void reenterRequested(const QModelIndex &index);
    void cellDoubleClicked(const QModelIndex &index);
    void scrolled();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool m_changingCell = false;
    Activator m_activate;
    Deleter m_delete;
};

} // namespace tess
