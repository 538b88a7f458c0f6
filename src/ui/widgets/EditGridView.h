#pragma once

#include <QTableView>

namespace tess {

// The grid inside EditGrid: reports cell changes in the order the editors
// need (leave the old cell, then enter the new one) and turns keys and
// clicks on the current cell into editor requests.
class EditGridView : public QTableView
{
    Q_OBJECT
public:
    explicit EditGridView(QWidget *parent = nullptr);

signals:
    void leavingCell();
    void enteredCell(const QModelIndex &current);
    // Enter, F2, F4, Space or a typed character (in `typed`).
    void activateRequested(const QModelIndex &index, const QString &typed);
    // A click on the cell that is already current.
    void reenterRequested(const QModelIndex &index);
    void deleteKeyPressed(const QModelIndex &index);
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
};

} // namespace tess
