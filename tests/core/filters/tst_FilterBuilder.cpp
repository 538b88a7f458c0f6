/*
 * Checks that FilterBuilder turns a filter dialog's ticks, operators and texts into the SQL
 * where-fragment for each list kind. The data-driven fragment test fills a FilterState from
 * key=value pairs and compares the built fragment with an exact expected string, spaces included.
 * The other slots check locale-aware number conversion, that a saved filter only counts once its
 * status in the ini file is On, how dates and keys read back from the ini file, and which kinds
 * have a filter definition. initTestCase fixes the default locale first, and the date and number
 * rows depend on it.
 */
#include "core/app/settings/IniFile.h"
#include "core/lists/filters/FilterBuilder.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;

class tst_FilterBuilder : public QObject
{
    Q_OBJECT

private slots:
    // The default locale is process-wide: the date rows read their texts as month/day/year and the
    // numeric rows read a point as the decimal sign only under this locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void fragment_data()
    {
        QTest::addColumn<QString>("kind");
        // fragment() splits each entry at its first '=', so "cmbCity==" gives key cmbCity and
        // value "=".
        QTest::addColumn<QStringList>("settings"); // key=value pairs
        QTest::addColumn<QString>("expected");

        // Without a chk key set to 1 the row is left out whatever its text, so the fragment is
        // empty.
        QTest::newRow("nothing ticked") << "Person" << QStringList{"txtCity=Paris", "cmbCity=="} << "";
        // Expected strings match exactly: the leading space lets the fragment follow "where"
        // directly, and for this kind "=" has no space before the quote while "<>" and Like do.
        QTest::newRow("text =") << "Person" << QStringList{"chkCity=1", "cmbCity==", "txtCity=Paris"}
                                << " City ='Paris'";
        // Like wraps the text in % on both sides and adds an ESCAPE clause; '\\' in the C++
        // literal is one backslash in the SQL.
        QTest::newRow("text like") << "Person" << QStringList{"chkState=1", "cmbState=Like", "txtState=N"}
                                   << " State Like '%N%' ESCAPE '\\'";
        QTest::newRow("text <> spaced") << "Person"
                                        << QStringList{"chkDepartment=1", "cmbDepartment=<>", "txtDepartment=Sales"}
                                        << " Department <> 'Sales'";
        // A single quote in the text is doubled inside the SQL literal.
        QTest::newRow("quote doubled") << "Person"
                                       << QStringList{"chkDepartment=1", "cmbDepartment==", "txtDepartment=O'Neil"}
                                       << " Department = 'O''Neil'";
        // An empty text drops the condition even though the row is ticked.
        QTest::newRow("empty text") << "Person" << QStringList{"chkCity=1", "cmbCity==", "txtCity="} << "";
        // An empty operator drops the condition.
        QTest::newRow("empty operator") << "Person" << QStringList{"chkCity=1", "cmbCity=", "txtCity=X"} << "";
        // An operator that is not one of the known ones is never copied into the SQL; the whole
        // condition is dropped.
        QTest::newRow("foreign operator") << "Person"
                                          << QStringList{"chkCity=1", "cmbCity=' or 1=1 --", "txtCity=X"} << "";
        // Range rows use the texts ending in 1 and 2 and no operator; a missing upper bound
        // becomes the run of Z letters, so M matches from M onward. The two spaces after the
        // column name are part of the output.
        QTest::newRow("range open end") << "Person" << QStringList{"chkLastName=1", "txtLastName1=M"}
                                        << " LastName  Between 'M' AND 'ZZZZZZZZZZZZZZ'";
        // For Company the Name row filters column FullName, so a row name and its SQL column can
        // differ; both bounds get their quotes doubled.
        QTest::newRow("range quoted") << "Company"
                                      << QStringList{"chkName=1", "txtName1=A'b", "txtName2=C'd"}
                                      << " FullName  Between 'A''b' AND 'C''d'";
        // A range without a lower bound is dropped, even with an upper bound set.
        QTest::newRow("range without from") << "Company" << QStringList{"chkName=1", "txtName2=C"} << "";
        // Two ticked rows are joined with " AND "; the Like condition keeps its ESCAPE clause
        // before the join.
        QTest::newRow("two conditions") << "Person"
                                        << QStringList{"chkDepartment=1", "cmbDepartment=Like", "txtDepartment=S",
                                                       "chkCity=1", "cmbCity=<>", "txtCity=Rome"}
                                        << " Department Like '%S%' ESCAPE '\\' AND City <>'Rome'";
        // Numeric rows write the number without quotes.
        QTest::newRow("numeric") << "Material" << QStringList{"chkCost=1", "cmbCost=>", "txtCost=12.5"}
                                 << " Cost >12.5";
        // Text that does not read wholly as a number drops the condition.
        QTest::newRow("numeric not a number") << "Material" << QStringList{"chkCost=1", "cmbCost=>", "txtCost=abc"}
                                              << "";
        // The injected text fails the number check, so nothing of it reaches the SQL.
        QTest::newRow("numeric injected") << "Material"
                                          << QStringList{"chkOnhand=1", "cmbOnhand=<", "txtOnhand=1 or 1=1"} << "";
        // Like is not accepted for a numeric row, so the condition is dropped.
        QTest::newRow("numeric bad operator") << "Account"
                                              << QStringList{"chkAmount=1", "cmbAmount=Like", "txtAmount=3"} << "";
        // For Account the Amount row filters column Onhand.
        QTest::newRow("account amount") << "Account" << QStringList{"chkAmount=1", "cmbAmount=<>", "txtAmount=3"}
                                        << " Onhand <>3";
        // The upper date is made exclusive by moving it one day on: the year's last day gives <
        // the next year's first day, so the whole last day is included. For Project the EndDate
        // row filters DeliveryDate.
        QTest::newRow("dates") << "Project"
                               << QStringList{"chkEndDate=1", "EndDate1=1/2/2024", "EndDate2=12/31/2024"}
                               << " DeliveryDate >= #01/02/2024# AND DeliveryDate < #01/01/2025#";
        // A text with wildcards matches only itself; the quote stays inside.
        QTest::newRow("text like escaped") << "Person"
                                           << QStringList{"chkState=1", "cmbState=Like", "txtState=1_0%\\'"}
                                           << " State Like '%1\\_0\\%\\\\''%' ESCAPE '\\'";
        // Equal start and end days still give a one-day window, and the next day crosses the month
        // end; Task's date conditions have no space after the operator, unlike Project's.
        QTest::newRow("same day") << "Task"
                                  << QStringList{"chkStartDate=1", "StartDate1=3/31/2025", "StartDate2=3/31/2025"}
                                  << " StartDate >=#03/31/2025# AND StartDate <#04/01/2025#";
        // A picked-key row compares the column with the key without quotes.
        QTest::newRow("picked client") << "Project" << QStringList{"chkClient=1", "txtClient=7"} << " Client =7";
        // Key 0 stands for nothing picked, so the condition is dropped.
        QTest::newRow("picked none") << "Task" << QStringList{"chkProject=1", "txtProject=0"} << "";
        // For Task the Percent row filters PercentComplete.
        QTest::newRow("task project and percent")
            << "Task" << QStringList{"chkProject=1", "txtProject=4", "chkPercent=1", "cmbPercent==", "txtPercent=50"}
            << " Project =4 AND PercentComplete =50";
        // For these rows the cmb value holds the chosen entry: Status 2 gives a condition, while
        // Priority 0 is dropped like an unpicked key.
        QTest::newRow("status and priority") << "Task"
                                             << QStringList{"chkStatus=1", "cmbStatus=2", "chkPriority=1",
                                                            "cmbPriority=0"}
                                             << " Status =2";
        // The Document Person row matches either party, and the parentheses keep the OR together
        // when other conditions join with AND.
        QTest::newRow("document person") << "Document" << QStringList{"chkPerson=1", "txtPerson=9"}
                                         << " (PersonFrom =9 OR PersonTo =9)";
        // The Task row filters TskName; the company condition joins the same way as the person
        // one.
        QTest::newRow("document company and task")
            << "Document" << QStringList{"chkTask=1", "cmbTask=Like", "txtTask=x", "chkCompany=1", "txtCompany=3"}
            << " TskName Like '%x%' ESCAPE '\\' AND (CompanyFrom =3 OR CompanyTo =3)";
    }

    void fragment()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, settings);
        QFETCH(QString, expected);
        // filterDefinition returns a pointer that is null for kinds without a dialog, as for User
        // below.
        const FilterDefinition *def = filterDefinition(kind);
        QVERIFY(def);
        FilterState state;
        for (const QString &pair : settings) {
            // Only the first '=' splits, so values such as "=" or "1=1" keep their own signs.
            const int eq = pair.indexOf('=');
            state.setValue(pair.left(eq), pair.mid(eq + 1));
        }
        QCOMPARE(FilterBuilder::fragment(*def, state), expected);
    }

    // sqlNumber reads the text in the default locale and writes it with a point: under German
    // "1,5" gives "1.5".
    void numbersFollowTheLocale()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString german = FilterBuilder::sqlNumber(QStringLiteral("1,5"));
        // The locale is restored before comparing, because a failing QCOMPARE returns from the
        // slot and would leave German for every later test.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(german, QStringLiteral("1.5"));
        QCOMPARE(FilterBuilder::sqlNumber(QStringLiteral("-2.25")), QStringLiteral("-2.25"));
        // An empty input gives an empty output rather than a zero.
        QVERIFY(FilterBuilder::sqlNumber(QString()).isEmpty());
    }

    void onOffFromSettings()
    {
        QTemporaryDir dir;
        // The ini file lives in the temporary directory and goes away with it at the end of the
        // slot.
        IniFile ini(dir.filePath("Tessarine.ini"));
        const FilterDefinition &def = *filterDefinition("Person");
        FilterState state;
        // setChecked takes the definition row, while the operator and text are set by their key
        // names.
        state.setChecked(*def.row("City"), true);
        state.setValue("cmbCity", "=");
        state.setValue("txtCity", "Oslo");
        QVERIFY(state.save(ini, def));
        // Saved but never confirmed: off.
        QCOMPARE(FilterBuilder::activeFragment("Person", ini), QString());
        // FilterStatus::set writes On under key FilterStatus in the definition's section; only
        // after that does activeFragment build the saved conditions.
        FilterStatus::set(ini, def.section, true);
        QCOMPARE(ini.read("FilterPerson", "FilterStatus"), QStringLiteral("On"));
        QCOMPARE(FilterBuilder::activeFragment("Person", ini), QStringLiteral(" City ='Oslo'"));
        FilterStatus::set(ini, def.section, false);
        QCOMPARE(FilterBuilder::activeFragment("Person", ini), QString());
        // A kind without a definition gives an empty fragment whatever the ini file holds.
        QCOMPARE(FilterBuilder::activeFragment("User", ini), QString());
    }

    void datesReadBackOrToday()
    {
        QTemporaryDir dir;
        IniFile ini(dir.filePath("Tessarine.ini"));
        const FilterDefinition &def = *filterDefinition("Task");
        FilterState state;
        state.setDate("StartDate1", QDate(1999, 3, 4));
        // A date key can hold text that is no date; dateOf then falls back to the default passed
        // in.
        state.setValue("StartDate2", "not a date");
        state.save(ini, def);
        const FilterState back = FilterState::load(ini, def);
        QCOMPARE(back.dateOf("StartDate1"), QDate(1999, 3, 4));
        QCOMPARE(back.dateOf("StartDate2", QDate(2020, 1, 1)), QDate(2020, 1, 1));
        // A date key never set also gives the passed default.
        QCOMPARE(back.dateOf("EndDate1", QDate(2020, 1, 2)), QDate(2020, 1, 2));
        // An unset picked row reads as key 0 and unticked.
        QCOMPARE(back.keyOf(*def.row("Manager")), qint64(0));
        QVERIFY(!back.isChecked(*def.row("Manager")));
        // Keys never written read as their defaults.
        const FilterState fresh = FilterState::load(IniFile(dir.filePath("none.ini")), def);
        QCOMPARE(fresh.value("txtManager"), QStringLiteral("0"));
        QCOMPARE(fresh.value("chkManager"), QStringLiteral("0"));
    }

    void everyKindButUsersHasADialog()
    {
        // Each kind's section name is "Filter" followed by the kind, in the same order as kinds.
        const QStringList sections{"FilterPerson", "FilterCompany", "FilterProject", "FilterTask",
                                   "FilterDocument", "FilterMaterial", "FilterAccount"};
        const QStringList kinds{"Person", "Company", "Project", "Task", "Document", "Material", "Account"};
        for (int i = 0; i < kinds.size(); ++i)
            QCOMPARE(filterDefinition(kinds[i])->section, sections[i]);
        // User has no filter definition, so the list of kinds has no dialog for it.
        QVERIFY(!filterDefinition("User"));
        // The caption holds two spaces between the words.
        QCOMPARE(filterDefinition("Project")->caption, QStringLiteral("Project  Filter"));
    }
};

QTEST_GUILESS_MAIN(tst_FilterBuilder)
#include "tst_FilterBuilder.moc"
