#pragma once

#include "ProjectTab.h"

#include <QString>
#include <QVector>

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
    // ActRateNumber (-1: the tab has no totals) and TotalPos.
    int estNumber = -1;
    int actNumber = -1;
    int estRateNumber = -1;
    int actRateNumber = -1;
    int totalX = 0;
    int totalWidth1 = 0;
    int totalWidth2 = 0;
    QString totalCaption;
    bool hasTotals() const { return estNumber >= 0; }

    // Negative numbers red (255).
    bool redNegatives = false;
    // Read again each time the tab opens (else once).
    bool reloadEachTime = false;
    // The editor a double-click opens ("Project", "Task", "Document"), empty for none.
    QString opensEditor;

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
