#pragma once

#include "core/editors/work/WorkRow.h"
#include "core/editors/work/WorkRowKind.h"

#include <QDateTime>
#include <QDialog>

class QPushButton;

namespace tess {

class DataGateway;
class EditGrid;
class PendingWorkRows;

// The detail dialog (object name "frmActual") where the dated rows of one
// person's work or one material's use on one task are entered, in four
// modes: "Staff" (work done), "StaffEst" (work planned), "Material" (used),
// "MaterialEst" (planned use). It shows the pair's rows from its owner's
// pending sets and, on OK, writes them back there (nothing reaches the
// database before the owner's OK); Cancel leaves the sets as they were.
class WorkDetailDialog : public QDialog
{
    Q_OBJECT

public:
    // What the host asks for.
    struct Request {
        WorkRowKind kind = WorkRowKind::JobActual;
        QString caption;    // "Actual job for " + the line's name, ...
        qint64 task = 0;
        qint64 other = 0;   // the person or the material
        QDateTime start;    // dates offered for new rows
        QDateTime end;
        double previousCost = 0; // handed back when the total is 0
    };
    // What it hands back: pbOk, pbQuantity (total), pbCost (weighted rate).
    struct Result {
        bool ok = false;
        double quantity = 0;
        double cost = 0;
    };

    WorkDetailDialog(PendingWorkRows &pending, DataGateway &gateway, QWidget *parent = nullptr);
    ~WorkDetailDialog() override;

    // The whole calling contract: sizes the dialog from the settings of its
    // mode, places it by the clicked cell (`cellTopLeft`, global; a null
    // point leaves the placement to the window system), shows it modally
    // and hands back what it returned. Does nothing (ok false) without a
    // task or a person/material key.
    static Result open(PendingWorkRows &pending, DataGateway &gateway, const Request &request, QWidget *parent,
                       const QPoint &cellTopLeft = QPoint());

    // Reads the pair's rows into the grid; false (reported) when they
    // cannot be read.
    bool load(const Request &request);
    const Result &result() const { return m_result; }
    EditGrid *grid() const { return m_grid; }

    // The settings section that holds the dialog's size for a mode
    // ("StaffActual"), and the one read when it holds none ("ActualStaff",
    // written by older person editors).
    static QString sizeSection(WorkRowKind kind);
    static QString fallbackSizeSection(WorkRowKind kind);

    void accept() override;
    void reject() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildUi();
    void setUpGrid(const WorkRows &rows);
    void appendEntryRow();
    void onCellChanged(int col, int row);
    void onLeaveCell(int col, int row);
    void restoreSize();
    void saveSize();
    QVector<QStringList> gridRows() const;

    PendingWorkRows &m_pending;
    DataGateway &m_gateway;
    Request m_request;
    WorkRows m_shown;
    Result m_result;
    EditGrid *m_grid = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace tess
