#pragma once

#include "ui/editors/RelatedRowsEditor.h"

#include "core/editors/project/ProjectRecord.h"
#include "core/editors/project/ProjectStore.h"
#include "core/editors/project/ProjectTab.h"

#include <QVector>

namespace tess {

class DataGateway;
class ProjectGeneralPage;
class ProjectSummaryPage;
class RememberedBoxes;

// The editor of one project ("ProjectEdit"): its own fields on "General"
// with the expenses of its whole family (the project and every project
// below it), then read-only summaries of that family: sub-projects, tasks,
// documents, staff, material and money. A double click on the sub-project,
// task or document list opens that record's editor modally (the blank row
// a new one, preset with this project).
//
// A new project is stored as soon as a summary tab is opened, so the tab
// has a key to ask for. OK is one unit of work: the project, the full
// names of the projects below it and the parent dates the user agreed to
// widen; questions come before it, and a failure keeps the window and its
// edits.
class ProjectEditor : public RelatedRowsEditor
{
    Q_OBJECT

public:
    explicit ProjectEditor(QWidget *parent = nullptr);
    ~ProjectEditor() override;

    void loadRecord() override;
    bool save() override;
    // The project is stored at once (a summary tab opened on a new project).
    bool saveEarly();

    ProjectGeneralPage *generalPage() const { return m_general; }
    // The summary tab (nullptr for General).
    ProjectSummaryPage *summaryPage(ProjectTab tab) const;

protected:
    QWidget *firstInput() const override;
    void rememberValues() override;
    void print() override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildUi();
    void showRecord(const ProjectRecord &record);
    ProjectRecord collect() const;
    void onTabChanged(int index);
    void backToGeneral();
    bool loadSummary(ProjectSummaryPage *page);
    void openFromSummary(ProjectSummaryPage *page);
    void takeDatesWidenedMeanwhile();
    void showExpenses();
    void chooseParent();
    void chooseClient();
    void chooseManager();
    void showClient(qint64 key);
    void showManager(qint64 key);
    void stepBudget(int direction);
    void stepPercent(int direction);
    void stepDuration(int direction);
    void leaveBudget();
    void leavePercent();
    void leaveDuration();
    bool refuse(const QString &message, QWidget *focus);
    bool store(bool early);

    DataGateway *m_gateway = nullptr;
    ProjectStore m_store;
    ProjectRecord m_record; // as last shown or saved
    int m_lastPercent = 0;  // the percent box's last storable value
    RememberedBoxes *m_remembered;
    ProjectGeneralPage *m_general = nullptr;
    QVector<ProjectSummaryPage *> m_summaries;
};

} // namespace tess
