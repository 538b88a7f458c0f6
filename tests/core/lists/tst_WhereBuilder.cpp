/*
 * Checks how tree node keys become numbers and how a selected node becomes SQL text for a list
 * query. NodeKey::number reads a key, WhereBuilder::wherePart turns a list kind, tree mode, key
 * and caption into a where clause, and listQuery joins that clause with a user filter.
 * groupModeEntries and treeDescription give the group modes and tree setup for each record kind,
 * and TreeLoader::monthDays expands a month node into its day nodes. Each _data function feeds
 * rows to the test of the same name through QFETCH, and no test depends on another.
 */
#include "core/lists/GroupMode.h"
#include "core/lists/ListKind.h"
#include "core/lists/NodeKey.h"
#include "core/lists/TreeLoader.h"
#include "core/lists/WhereBuilder.h"

#include <QTest>

using namespace tess;

class tst_WhereBuilder : public QObject
{
    Q_OBJECT

private slots:
    // The root "gr" and the category and month keys all give 0, so only keys with plain digits
    // after "gr" carry a number, as in gr12 and gr45000.
    void nodeNumbers_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<qlonglong>("number");
        QTest::newRow("root") << "gr" << 0LL;
        QTest::newRow("group") << "gr12" << 12LL;
        QTest::newRow("category") << "grcat5" << 0LL;
        QTest::newRow("month") << "grmon2024-03" << 0LL;
        QTest::newRow("day") << "gr45000" << 45000LL;
    }
    void nodeNumbers()
    {
        QFETCH(QString, key);
        QFETCH(qlonglong, number);
        QCOMPARE(NodeKey::number(key), number);
    }

    // kind is looked up with listKindInfo, and the caption is the node's visible text, which only
    // the alphabet modes use. where is the exact expected text, leading space included, so a
    // change in spacing fails the test.
    void wherePart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("treeMode");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("where");

        QTest::newRow("group") << "Person" << "PersonGroup" << "gr7" << "x" << " where Categories=7";
        // The root of a group tree stands for records without a group, so it selects Categories=0
        // rather than everything.
        QTest::newRow("group root: ungrouped") << "Task" << "TaskGroup" << "gr" << "x" << " where Categories=0";
        QTest::newRow("type") << "Account" << "MonAccountType" << "gr3" << "x" << " where CType=3";
        // The caption " B " is trimmed to "B" before use. Each alphabet mode searches its own name
        // column, and documents compare trim(DocumentName).
        QTest::newRow("person abc trimmed") << "Person" << "PersonABC" << "gr2" << " B " << " where LastName Like 'B%' ESCAPE '\\'";
        QTest::newRow("company abc") << "Company" << "CompanyABC" << "gr2" << "C" << " where FullName Like 'C%' ESCAPE '\\'";
        QTest::newRow("project abc") << "Project" << "ProjectABC" << "gr2" << "P" << " where ProjectName Like 'P%' ESCAPE '\\'";
        QTest::newRow("material abc") << "Material" << "MaterialABC" << "gr2" << "M" << " where MaterialName Like 'M%' ESCAPE '\\'";
        QTest::newRow("account abc") << "Account" << "MonAccountABC" << "gr2" << "A" << " where AccountName Like 'A%' ESCAPE '\\'";
        QTest::newRow("document abc") << "Document" << "DocumentABC" << "gr2" << "D" << " where trim(DocumentName) Like 'D%' ESCAPE '\\'";
        QTest::newRow("user abc") << "User" << "UsersABC" << "gr2" << "U" << " where UserName Like 'U%' ESCAPE '\\'";
        // A single quote in the caption is doubled inside the SQL literal, so O'B becomes 'O''B%'.
        QTest::newRow("abc caption quoted") << "Person" << "PersonABC" << "gr9" << "O'B" << " where LastName Like 'O''B%' ESCAPE '\\'";
        QTest::newRow("abc caption wildcards") << "Company" << "CompanyABC" << "gr9" << "5%_\\"
                                               << " where FullName Like '5\\%\\_\\\\%' ESCAPE '\\'";
        QTest::newRow("company of person") << "Person" << "Company" << "gr4" << "" << " where CompanyKey=4";
        // Unlike a group root, the root of a company tree matches the key -99, so the list is
        // empty until a company is picked.
        QTest::newRow("company root selects nothing") << "Person" << "Company" << "gr" << "" << " where CompanyKey=-99";
        QTest::newRow("vendor") << "Material" << "Company" << "gr4" << "" << " where Vendor=4";
        // A document shows under a company on either side, so both columns are OR-ed and
        // bracketed, ready for joining with a filter.
        QTest::newRow("document company") << "Document" << "Company" << "gr4" << ""
                                          << " where (CompanyFrom=4 OR CompanyTo=4)";
        QTest::newRow("document person") << "Document" << "Person" << "gr6" << ""
                                         << " where (PersonFrom=6 OR PersonTo=6)";
        QTest::newRow("document project") << "Document" << "Project" << "gr8" << "" << " where ProjectKey=8";
        QTest::newRow("task project") << "Task" << "Project" << "gr8" << "" << " where Project=8";
        QTest::newRow("project root") << "Task" << "Project" << "gr" << "" << " where Project=-99";
        // A category node in a project tree gives an empty clause, so it adds no condition to the
        // query.
        QTest::newRow("category node") << "Task" << "Project" << "grcat3" << "" << "";
        // A task starting at 09:00 on 5 March is on that day; one ending at
        // any time on 5 March too.
        const QString day = NodeKey::day(QDate(2024, 3, 5));
        // The day is taken as the half-open span from 5 March to 6 March. A task matches when it
        // starts before the upper bound and is delivered on or after the lower one. Dates are
        // written as #MM/DD/YYYY#.
        QTest::newRow("day") << "Task" << "Time" << day << ""
                             << " where StartDate < #03/06/2024# AND DeliveryDate >= #03/05/2024#";
        // A task starting on 31 March at noon belongs to March.
        QTest::newRow("month") << "Task" << "Time" << "grmon2024-03" << ""
                               << " where Not (DeliveryDate < #03/01/2024# or StartDate >= #04/01/2024#)";
        // The month's upper bound rolls over into the next year: December 2023 ends before
        // #01/01/2024#.
        QTest::newRow("december") << "Task" << "Time" << "grmon2023-12" << ""
                                  << " where Not (DeliveryDate < #12/01/2023# or StartDate >= #01/01/2024#)";
    }
    void wherePart()
    {
        QFETCH(QString, kind);
        QFETCH(QString, treeMode);
        QFETCH(QString, key);
        QFETCH(QString, caption);
        QFETCH(QString, where);
        QCOMPARE(WhereBuilder::wherePart(*listKindInfo(kind), treeMode, key, caption), where);
    }

    // listQuery(select, where, filter) appends the node clause and the filter to the select text.
    void joinWithFilter_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("query");
        // With no filter, the node clause is appended as it is, so "S " plus " where…" gives two
        // spaces.
        QTest::newRow("no filter") << " where Categories=1" << "" << "S  where Categories=1";
        // When both parts are present, each is put in its own brackets and they are joined by AND.
        // The node's own brackets stay inside the new ones, and the filter's leading space is
        // trimmed.
        QTest::newRow("both bracketed") << " where (CompanyFrom=4 OR CompanyTo=4)" << " Status=1 AND Priority=2"
                                        << "S  where ((CompanyFrom=4 OR CompanyTo=4)) AND (Status=1 AND Priority=2)";
        // An empty node clause with a filter still gives a where, containing only the bracketed
        // filter.
        QTest::newRow("empty node with filter") << "" << "Status=1" << "S  where (Status=1)";
        // A filter of blanks counts as no filter, so only the select text comes back.
        QTest::newRow("nothing") << "" << "  " << "S ";
    }
    void joinWithFilter()
    {
        QFETCH(QString, where);
        QFETCH(QString, filter);
        QFETCH(QString, query);
        QCOMPARE(WhereBuilder::listQuery("S ", where, filter), query);
    }

    // Each entry is rendered as its mode number followed by its text, and the order of the lists
    // is compared too. Task starts with Projects, and Document lists Persons (7) before Projects
    // (5), so the order is not numeric.
    void modesPerKind()
    {
        auto texts = [](const QString &kind) {
            QStringList t;
            for (const GroupModeEntry &e : groupModeEntries(*recordKindNamed(kind)))
                t << QString::number(int(e.mode)) + e.text;
            return t;
        };
        QCOMPARE(texts("Person"), QStringList({"1Categories", "2ABC...Z", "3Types", "4Companies"}));
        QCOMPARE(texts("Material"), QStringList({"1Categories", "2ABC...Z", "3Types", "4Vendors"}));
        QCOMPARE(texts("Document"),
                 QStringList({"1Categories", "2ABC...Z", "3Types", "4Companies", "7Persons", "5Projects"}));
        QCOMPARE(texts("Task"), QStringList({"5Projects", "1Categories", "6Time", "3Types"}));
        QCOMPARE(texts("User"), QStringList({"1Categories", "2ABC...Z", "3Types"}));

        // Alphabet mode for accounts uses the MonAccountABC tree and shows group buttons. Grouping
        // persons by company uses the Company tree without buttons.
        const TreeDescription abc = treeDescription(*listKindInfo("Account"), GroupMode::Alphabet);
        QCOMPARE(abc.treeMode, QStringLiteral("MonAccountABC"));
        QCOMPARE(abc.rootCaption, QStringLiteral("Account in alphabetical"));
        QVERIFY(abc.groupButtons);
        const TreeDescription byCompany = treeDescription(*listKindInfo("Person"), GroupMode::Companies);
        QCOMPARE(byCompany.treeMode, QStringLiteral("Company"));
        QCOMPARE(byCompany.rootCaption, QStringLiteral("Persons by Companies"));
        QVERIFY(!byCompany.groupButtons);
        QCOMPARE(treeDescription(*listKindInfo("User"), GroupMode::Types).treeMode, QStringLiteral("UsersType"));
    }

    void monthDaysAreBuiltOnDemand()
    {
        // February 2024 has 29 days. Every day node has the month key as its parent, so the days
        // can hang below the month node.
        const QVector<NodeDescription> feb = TreeLoader::monthDays("grmon2024-02");
        QCOMPARE(feb.size(), 29);
        QCOMPARE(feb.first().key, NodeKey::day(QDate(2024, 2, 1)));
        QCOMPARE(feb.first().parentKey, QStringLiteral("grmon2024-02"));
        // 3 February 2024 is a Saturday.
        QCOMPARE(feb[2].color, 255);
        QCOMPARE(feb[0].color, -1);
        // Month 13 gives an empty list rather than an error.
        QVERIFY(TreeLoader::monthDays("grmon2024-13").isEmpty());
        // monthKeyOfDay goes back from a day key to its month key, even for the leap day.
        QCOMPARE(TreeLoader::monthKeyOfDay(NodeKey::day(QDate(2024, 2, 29))), QStringLiteral("grmon2024-02"));
        // serialDay and dateFromSerial are inverses, checked here on a date far from the others.
        QCOMPARE(NodeKey::dateFromSerial(NodeKey::serialDay(QDate(2031, 7, 4))), QDate(2031, 7, 4));
        // Pins the serial number of 1 January 1900 to 2, the start of the day numbering.
        QCOMPARE(NodeKey::serialDay(QDate(1900, 1, 1)), 2);
    }
};

QTEST_GUILESS_MAIN(tst_WhereBuilder)
#include "tst_WhereBuilder.moc"
