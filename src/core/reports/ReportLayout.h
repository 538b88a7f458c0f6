#pragma once

#include <QString>
#include <QVector>

#include <Qt>

namespace tess {

// One column to print: its caption, the recordset field it shows, the width
// the user gave the grid column (twips) and the field's type code.
struct ReportColumn {
    QString caption;
    int field = 0;
    int widthTwips = 0;
    int fieldType = 0;
};

// Where a column lands on the page: slot numbers are 1-based and count the
// printed columns in order; lines are rows of columns within one record
// (a second line starts when even landscape is too narrow).
struct ReportSlot {
    int slot = 0;
    QString caption;
    int field = 0;
    int fieldType = 0;
    int line = 0;
    int left = 0;
    int width = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
};

enum class ReportWidthRule {
    ListPrint,    // the list window's columns: any positive width is used
    EditorReport, // grid reports: widths of hidden columns are never used
};

class ReportLayout
{
public:
    static constexpr int MaxSlots = 25;
    static constexpr int FirstLeft = 20;
    static constexpr int ColumnGap = 50;
    static constexpr int RightReserve = 1500; // kept free at the right of every line
    static constexpr int LineGap = 20;
    static constexpr int TemplateWidth = 1000; // a slot's width when the grid gives none

    // Places the columns from left to right: portrait while they fit in
    // `portraitWidth`, landscape once one does not, and a new line of
    // columns whenever one does not fit even in `landscapeWidth`. Columns
    // beyond the 25th are dropped.
    static ReportLayout build(const QVector<ReportColumn> &columns, int portraitWidth, int landscapeWidth,
                              ReportWidthRule rule);

    bool landscape() const { return m_landscape; }
    int lineCount() const { return m_lineCount; }
    const QVector<ReportSlot> &placed() const { return m_slots; }
    // nullptr when the slot is not used.
    const ReportSlot *slot(int number) const;

    static Qt::Alignment alignmentForType(int fieldType);

private:
    QVector<ReportSlot> m_slots;
    bool m_landscape = false;
    int m_lineCount = 1;
};

} // namespace tess
