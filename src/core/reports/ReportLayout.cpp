/*
 * Places report columns into numbered slots, left to right. The page goes landscape once a column
 * overflows the portrait width, and a new line starts when a column overflows even the landscape
 * width. Each slot gets its alignment from the field type code. slot() looks up placed columns by
 * their 1-based number.
 */
#include "ReportLayout.h"

#include "GridColumns.h"

namespace tess {

namespace {
constexpr int LongInteger = 3;
constexpr int Double = 5;
constexpr int Date = 7;
} // namespace

Qt::Alignment ReportLayout::alignmentForType(int fieldType)
{
    // Type codes 3 and 5 align right and code 7 centres. Every other code aligns left.
    if (fieldType == Double || fieldType == LongInteger)
        return Qt::AlignRight;
    if (fieldType == Date)
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

ReportLayout ReportLayout::build(const QVector<ReportColumn> &columns, int portraitWidth, int landscapeWidth,
                                 ReportWidthRule rule)
{
    ReportLayout layout;
    int left = FirstLeft;
    int line = 0;
    bool lineHasColumns = false;
    for (const ReportColumn &column : columns) {
        if (layout.m_slots.size() >= MaxSlots)
            break;
        // ListPrint takes any positive width. EditorReport takes any width that
        // isHiddenColumnWidth does not reject. Otherwise the column gets TemplateWidth (1000).
        const bool useGridWidth = rule == ReportWidthRule::ListPrint ? column.widthTwips > 0
                                                                      : !isHiddenColumnWidth(column.widthTwips);
        const int width = useGridWidth ? column.widthTwips : TemplateWidth;

        // The page only ever switches from portrait to landscape, never back. Example with
        // portrait 11000: a 9000-wide first column ends at 20+9000+1500 = 10520 and fits. The next
        // column, at left 9070 and width 1000, needs 11570 and switches the page to landscape.
        if (!layout.m_landscape && left + width + RightReserve > portraitWidth)
            layout.m_landscape = true;
        // A line that holds nothing yet takes the column whatever its width,
        // so no record ever prints an empty first line.
        if (layout.m_landscape && left + width + RightReserve > landscapeWidth && lineHasColumns) {
            // The new line restarts at FirstLeft, and later columns continue on that line.
            ++line;
            left = FirstLeft;
        }

        ReportSlot slot;
        // Slot numbers run from 1 with no gaps, in column order.
        slot.slot = layout.m_slots.size() + 1;
        slot.caption = column.caption;
        slot.field = column.field;
        slot.fieldType = column.fieldType;
        slot.line = line;
        slot.left = left;
        slot.width = width;
        slot.alignment = alignmentForType(column.fieldType);
        layout.m_slots.append(slot);
        lineHasColumns = true;
        left += width + ColumnGap;
    }
    // With no columns the count stays 1.
    layout.m_lineCount = line + 1;
    return layout;
}

const ReportSlot *ReportLayout::slot(int number) const
{
    // Slot numbers are 1-based, so 0 or any number past the placed columns gives nullptr.
    if (number < 1 || number > m_slots.size())
        return nullptr;
    return &m_slots.at(number - 1);
}

} // namespace tess
