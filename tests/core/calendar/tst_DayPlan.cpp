/*
 * Checks DayPlan, which collects a day's project and task starts and finishes, replies due,
 * material movements, payments and birthdays from the database as text lines, filtered by the
 * user's status, person and rights. Like the calendar query tests it runs once per engine row on
 * one shared fixture loaded by initTestCase. lines() joins the texts from DayPlan::build and only
 * logs a DataStatus error, so a failing query shows as missing lines in the comparison.
 */
#include "core/calendar/DayPlan.h"


#include "CalendarEngines.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace tess;

class tst_DayPlan : public QObject
{
    Q_OBJECT

    CalendarEngines m_dbs;
    const QDate m_day{2024, 5, 6};

    // Person 9 has a blank Fullname and Bob is born on 29 February; project 2 starts and ends on
    // the day; task 2 has project 0; document 4 is already replied (1); material action 2 moves a
    // quantity of 0.
    static QStringList fixture()
    {
        return {
            "insert into Person (PKey, FirstName, LastName, Fullname, Birthday) values "
            "(7, 'Ann', 'Cole', 'Ann Cole', '1980-05-06 00:00:00'), (8, 'Bob', 'Dee', 'Bob Dee', '2000-02-29 00:00:00'), "
            "(9, 'Nameless', 'One', '  ', '1990-05-06 00:00:00')",
            "insert into Project (PKey, ProjectName, PrFullname, StartDate, DeliveryDate, Manager) values "
            "(1, 'Roof', 'Roof repair', '2024-05-06 00:00:00', '2024-06-01 00:00:00', 7), "
            "(2, 'Door', 'Door', '2024-05-06 00:00:00', '2024-05-06 23:59:00', 8)",
            "insert into Task (PKey, TskName, Project, StartDate, DeliveryDate, Manager) values "
            "(1, 'Tiles', 1, '2024-05-06 00:00:00', '2024-05-20 00:00:00', 7), "
            "(2, 'Paint', 0, '2024-05-01 00:00:00', '2024-05-06 17:00:00', 8)",
            // Replies due: the end of April (an earlier month, a later day
            // of the month), the day itself, and the next day.
            "insert into Document (PKey, DocumentName, DateRepl, Replied) values "
            "(1, 'Old letter', '2024-04-30 00:00:00', 2), (2, 'Offer', '2024-05-06 15:00:00', 2), "
            "(3, 'Tomorrow', '2024-05-07 00:00:00', 2), (4, 'Answered', '2024-05-01 00:00:00', 1)",
            "insert into DocumentAssign (PKey, DocumentKey, PersonKey, DateEnd) values (1, 2, 7, '2024-05-06 10:00:00')",
            "insert into Company (PKey, CompanyName, Fullname) values (3, 'Acme', 'Acme Ltd')",
            "insert into MonAccount (PKey, AccountName, CurrencyName) values (1, 'Cash', 'EUR')",
            "insert into MonAccountAction (PKey, AccountKey, Company, Person, DateAct, EstAmount) values "
            "(1, 1, 0, 8, '2024-05-06 00:00:00', -250), (2, 1, 3, 0, '2024-05-06 00:00:00', 99.6)",
            "insert into Material (PKey, MaterialName) values (1, 'Bricks')",
            "insert into MaterialAction (PKey, MaterialKey, DateAct, EstQuantity) values "
            "(1, 1, '2024-05-06 12:00:00', -3), (2, 1, '2024-05-06 00:00:00', 0)",
        };
    }
    std::unique_ptr<DataGateway> gateway() { return m_dbs.gateway(); }
    static QStringList lines(DataGateway &gateway, const CurrentUser &user, const QDate &day,
                             const Rights &rights = Rights::all())
    {
        DataStatus st;
        QStringList out;
        for (const PlanLine &l : DayPlan::build(gateway, day, user, rights, &st))
            out << l.text;
        if (!st)
            qWarning("%s", qPrintable(st.description));
        return out;
    }
    // Always logged in as user 1; status 0 is the administrator here and 1 the restricted user.
    static CurrentUser user(int status, int personKey)
    {
        CurrentUser u;
        u.loggedIn = true;
        u.userKey = 1;
        u.status = status;
        u.personKey = personKey;
        return u;
    }

private slots:
    void initTestCase_data() { CalendarEngines::addRows(); }
    void initTestCase()
    {
        const QString error = m_dbs.create(QStringLiteral("dayplan"), fixture());
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    void cleanupTestCase() { m_dbs.drop(); }
    void init() { SKIP_WITHOUT_ENGINE(m_dbs); }

    void texts()
    {
        // A negative amount is paid from the account to the person and a positive one comes in
        // from the company; 99.6 shows as 100, with two blanks after the currency.
        QCOMPARE(DayPlan::paymentLine(-250, QStringLiteral("EUR"), QStringLiteral("Cash"), QStringLiteral("Bob Dee")),
                 QStringLiteral("Payment 250EUR  from account Cash to Bob Dee"));
        QCOMPARE(DayPlan::paymentLine(99.6, QStringLiteral("EUR"), QStringLiteral("Cash"), QStringLiteral("Acme")),
                 QStringLiteral("Payment 100EUR  to account Cash from Acme"));
        QCOMPARE(DayPlan::taskLine(QStringLiteral("Begin Task: "), QStringLiteral("Tiles"), QString()),
                 QStringLiteral("Begin Task: Tiles"));
        // Age is 2024 − 1980 = 44; a blank name gives no line.
        QCOMPARE(DayPlan::birthdayLine(QStringLiteral("Ann"), QDate(1980, 5, 6), QDate(2024, 5, 6)),
                 QStringLiteral("Ann 44 birthday. "));
        QVERIFY(DayPlan::birthdayLine(QStringLiteral(" "), QDate(1980, 5, 6), QDate(2024, 5, 6)).isEmpty());
    }

    void everythingForAnAdministrator()
    {
        // Lines come grouped as projects, tasks, replies, materials, payments and birthdays;
        // company 3 appears by Fullname "Acme Ltd", task 2 has no "from project", and document 3
        // (due the next day) and person 9 are absent.
        QCOMPARE(lines(*gateway(), user(0, 7), m_day),
                 (QStringList{"Begin Project: Roof repair", "Begin Project: Door", "Finish Project: Door",
                              "Begin Task: Tiles from project Roof", "Finish Task : Paint", "Reply document: Old letter",
                              "Reply document: Offer", "Ship material: Bricks", "Payment 250EUR  from account Cash to Bob Dee",
                              "Payment 100EUR  to account Cash from Acme Ltd", "Ann Cole 44 birthday. "}));
    }

    void restrictedUserSeesOwnRecords()
    {
        auto g = gateway();
        // Person 7 manages project 1 and task 1 and is assigned document 2; project 2 and task 2
        // have manager 8, and document 1 has no assignment to 7.
        const QStringList own = lines(*g, user(1, 7), m_day);
        QVERIFY(own.contains("Begin Project: Roof repair"));
        QVERIFY(!own.contains("Begin Project: Door"));
        QVERIFY(own.contains("Begin Task: Tiles from project Roof"));
        QVERIFY(!own.contains("Finish Task : Paint"));
        QVERIFY(own.contains("Reply document: Offer"));
        QVERIFY(!own.contains("Reply document: Old letter"));
        // Without a person: nobody's projects, tasks or documents.
        const QStringList none = lines(*g, user(1, 0), m_day);
        // Without a person only materials, payments and birthdays remain.
        QCOMPARE(none, (QStringList{"Ship material: Bricks", "Payment 250EUR  from account Cash to Bob Dee",
                                    "Payment 100EUR  to account Cash from Acme Ltd", "Ann Cole 44 birthday. "}));
    }

    // Payments are money: a user without the right to see accounts gets
    // the rest of the plan without them.
    void paymentsNeedTheMoneyRight()
    {
        Rights noMoney = Rights::all();
        // Taking away AccountShow alone drops both payment lines.
        noMoney.set(Rights::AccountShow, false);
        const QStringList plan = lines(*gateway(), user(1, 0), m_day, noMoney);
        QCOMPARE(plan, (QStringList{"Ship material: Bricks", "Ann Cole 44 birthday. "}));
    }

    void leapDayBirthday()
    {
        auto g = gateway();
        // Bob, born 29 February 2000, shows on 28 February in 2023 (no 29th that year) aged 23 but
        // not on 1 March; in 2024 he shows only on the 29th, aged 24.
        QVERIFY(lines(*g, user(0, 0), QDate(2023, 2, 28)).contains("Bob Dee 23 birthday. "));
        QVERIFY(!lines(*g, user(0, 0), QDate(2023, 3, 1)).contains("Bob Dee 23 birthday. "));
        QVERIFY(!lines(*g, user(0, 0), QDate(2024, 2, 28)).contains("Bob Dee 24 birthday. "));
        QVERIFY(lines(*g, user(0, 0), QDate(2024, 2, 29)).contains("Bob Dee 24 birthday. "));
    }
};

QTEST_MAIN(tst_DayPlan)
#include "tst_DayPlan.moc"
