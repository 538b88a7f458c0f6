#pragma once

#include "core/records/RecordKind.h"

#include <optional>

#include "ProjectTab.h"

#include <QString>
#include <QVector>

#include <functional>

namespace tess {

// How a summary tab shows and prints its rows (everything but General).
struct ProjectSummaryLayout {
    struct Column {
        QString caption;
        int width = 0;        // twips; 0 hides the column (the key)
        bool estimate = false; // shown blue (16711680)
        bool average = false;  // a weighted average, given as "0.00" text
    };

    ProjectTab tab = ProjectTab::Subprojects;
    QVector<Column> columns;

    // The EditGrid's totals: EstNumber, ActNumber, EstRateNumber,
    // ActRateNumber (-1: the tab has no totals) and the caption of TotalPos.
    int estNumber = -1;
    int actNumber = -1;
    int estRateNumber = -1;
    int actRateNumber = -1;
    QString totalCaption;
    bool hasTotals() const { return estNumber >= 0; }

    // The widths the grid shows, in twips: each visible column as wide as
    // its design or as `needed(column)` (its caption and texts in the
    // grid's fonts), so that no caption or date is cut.
    QVector<int> fittedWidths(const std::function<int(int column)> &needed) const;
    // TotalPos for columns of `widths`: the two total boxes under the
    // estimate and actual columns, as wide as they are.
    struct TotalsPlacement {
        int x = 0;
        int estimateWidth = 0;
        int actualWidth = 0;
        bool operator==(const TotalsPlacement &) const = default;
    };
    TotalsPlacement totalsPlacement(const QVector<int> &widths) const;

    // Negative numbers red (255).
    bool redNegatives = false;
    // Read again each time the tab opens (else once).
    bool reloadEachTime = false;
    // The kind whose editor a double-click opens (projects, tasks, documents);
    // none where a double-click opens nothing.
    std::optional<RecordKind> opensEditor;

    // The grid's `Total` when printed and the print title's start.
    QString printTotal;
    QString titlePrefix;
    QString printTitle(const QString &projectName) const { return titlePrefix + projectName; }

    static constexpr int EstimateColor = 16711680;
    static constexpr int NegativeColor = 255;
    // The background of a sub-project's editor opened from the list.
    static constexpr int SubprojectBackground = 16777152;

    // The layout of `tab` (General: an empty layout).
    static ProjectSummaryLayout of(ProjectTab tab);
};

} // namespace tess
