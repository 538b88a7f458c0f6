// bench_project_window DIR [RUNS]: times the project editor window opening on
// the root of the 2,000-project family that bench_project made in DIR
// (bench-project.db): the General page with the family's expenses, then
// every summary tab shown once, as a user clicking through them would.
// Runs on the offscreen platform; prints each run and the median.

#include "core/app/login/Rights.h"
#include "core/data/DataGateway.h"
#include "ui/editors/project/ProjectEditor.h"
#include "ui/lists/ListWindowHooks.h"
#include "core/schema/Schema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTabWidget>
#include <QTextStream>

#include <algorithm>

using namespace tess;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 2) {
        out << "usage: bench_project_window DIR [RUNS] (DIR holds bench_project's bench-project.db)" << Qt::endl;
        return 2;
    }
    const QString file = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("bench-project.db"));
    if (!QFileInfo::exists(file)) {
        out << "error: no " << file << ": run bench_project " << argv[1] << " first" << Qt::endl;
        return 1;
    }
    const int runs = argc > 2 ? qMax(1, atoi(argv[2])) : 5;

    DataGateway gateway;
    gateway.setConnection({QStringLiteral("1"), file, {}, {}, {}});
    gateway.schemaColumnType = [](const QString &rel, const QString &col) { return Schema::columnType(rel, col); };
    gateway.schemaColumnName = [](const QString &rel, const QString &col) { return Schema::canonicalColumnName(rel, col); };
    CurrentUser user;
    user.loggedIn = true;
    user.userKey = 1;
    auto &env = ListEnvironment::instance();
    env.gateway = [&gateway] { return &gateway; };
    env.currentUser = [&user] { return user; };
    env.rights = [] { return Rights::all(); };

    QVector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        auto editor = std::make_unique<ProjectEditor>();
        editor->setRequest(EditRequest::ofKey(1));
        editor->loadRecord();
        editor->show();
        QApplication::processEvents();
        for (int i = 1; i < editor->tabs()->count(); ++i) {
            editor->tabs()->setCurrentIndex(i);
            QApplication::processEvents();
        }
        times << t.nsecsElapsed() / 1e6;
        out << "run " << run + 1 << ": " << times.last() << " ms" << Qt::endl;
        editor.reset();
    }
    std::sort(times.begin(), times.end());
    out << "editor open, General and every summary tab: median " << times.at(times.size() / 2) << " ms" << Qt::endl;
    env = {};
    return 0;
}
