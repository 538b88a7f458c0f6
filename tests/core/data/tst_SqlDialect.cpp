// The Jet-to-engine translation of SQL texts, the tokenizer and the
// functions registered in SQLite.
#include "core/data/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace tess;

class tst_SqlDialect : public QObject
{
    Q_OBJECT

private slots:
    // Each row holds a Jet text and the texts expected for SQLite and PostgreSQL; a null
    // PostgreSQL column means the same text as SQLite.
    void translate_data()
    {
        QTest::addColumn<QString>("jet");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("postgres");
        auto row = [](const char *name, const QString &jet, const QString &lite, const QString &pg) {
            QTest::newRow(name) << jet << lite << pg;
        };
        // A default-constructed QString is null, which translate() tests with isNull(); an empty
        // literal would instead demand empty PostgreSQL output.
        const QString same; // marker: PostgreSQL as SQLite

        // TOP n is removed from the select list, and LIMIT n is appended at the end of that
        // select, after ORDER BY.
        row("top", QStringLiteral("select top 1 CurrRate from MonAccountAction where AccountKey=5 order by DateAct desc"),
            QStringLiteral("select CurrRate from MonAccountAction where AccountKey=5 order by DateAct desc LIMIT 1"), same);
        row("distinct top", QStringLiteral("SELECT DISTINCT TOP 10 a FROM t"), QStringLiteral("SELECT DISTINCT a FROM t LIMIT 10"),
            same);
        // LIMIT lands inside the parentheses of the sub-select that had the TOP, not at the end of
        // the whole text.
        row("top in sub-select", QStringLiteral("select * from t where x in (select top 3 y from u order by y) and z=1"),
            QStringLiteral("select * from t where x in (select y from u order by y LIMIT 3) and z=1"), same);
        // A trailing line comment stays last and LIMIT goes before it, since after "--" it would
        // be commented out.
        row("top before comment", QStringLiteral("select top 2 a from t -- two"),
            QStringLiteral("select a from t LIMIT 2 -- two"), same);
        // TOP with PERCENT has no LIMIT form and is passed on unchanged.
        row("top percent kept", QStringLiteral("select top 5 percent a from t"),
            QStringLiteral("select top 5 percent a from t"), same);
        // Jet dates are month first: #05/01/2024# becomes 2024-05-01 and #4/1/2024# becomes
        // 2024-04-01, each padded with a midnight time. SQLite gets a plain string and PostgreSQL
        // a TIMESTAMP literal.
        row("dates", QStringLiteral("select * from Task where (StartDate <#05/01/2024# AND DeliveryDate > #4/1/2024#) Order by StartDate "),
            QStringLiteral("select * from Task where (StartDate <'2024-05-01 00:00:00' AND DeliveryDate > '2024-04-01 00:00:00') Order by StartDate "),
            QStringLiteral("select * from Task where (StartDate <TIMESTAMP '2024-05-01 00:00:00' AND DeliveryDate > TIMESTAMP '2024-04-01 00:00:00') Order by StartDate "));
        row("date and time", QStringLiteral("x = #05/01/2024 13:45:10#"), QStringLiteral("x = '2024-05-01 13:45:10'"),
            QStringLiteral("x = TIMESTAMP '2024-05-01 13:45:10'"));
        // A 12-hour time is turned into 24-hour form, with seconds added: 1:45 PM gives 13:45:00.
        row("date 12h", QStringLiteral("x = #05/01/2024 1:45 PM#"), QStringLiteral("x = '2024-05-01 13:45:00'"),
            QStringLiteral("x = TIMESTAMP '2024-05-01 13:45:00'"));
        row("iso date", QStringLiteral("x > #2024-05-01#"), QStringLiteral("x > '2024-05-01 00:00:00'"),
            QStringLiteral("x > TIMESTAMP '2024-05-01 00:00:00'"));
        // Dots separate the parts as slashes do and keep the month-first order.
        row("dotted date", QStringLiteral("x > #05.01.2024#"), QStringLiteral("x > '2024-05-01 00:00:00'"),
            QStringLiteral("x > TIMESTAMP '2024-05-01 00:00:00'"));
        // SQLite keeps ucase and lcase as written and relies on the functions registered in
        // sqliteFunctions; PostgreSQL gets upper and lower.
        row("ucase", QStringLiteral("select * from users where ucase(UserName)='ADMIN' and lcase(a) = 'b'"),
            QStringLiteral("select * from users where ucase(UserName)='ADMIN' and lcase(a) = 'b'"),
            QStringLiteral("select * from users where upper(UserName)='ADMIN' and lower(a) = 'b'"));
        // IIf becomes a CASE wrapped in parentheses, so it stays one operand in any surrounding
        // expression; the commas inside Sum(...) do not split its arguments.
        row("iif", QStringLiteral("IIf(Sum(Estimate)=0,0,(Sum(Estimate*AvEstRate)/Sum(Estimate))) AS AvgEstRate"),
            QStringLiteral("(CASE WHEN Sum(Estimate)=0 THEN 0 ELSE (Sum(Estimate*AvEstRate)/Sum(Estimate)) END) AS AvgEstRate"), same);
        row("nested iif", QStringLiteral("iif(a, iif(b,1,2), 3)"),
            QStringLiteral("(CASE WHEN a THEN (CASE WHEN b THEN 1 ELSE 2 END) ELSE 3 END)"), same);
        // day, month and year stay as written for SQLite, where they are registered functions, and
        // become EXTRACT cast to INTEGER for PostgreSQL.
        row("day month year", QStringLiteral("where day(startdate)=1 AND month(startdate)=5 and year(startdate)=2024"),
            QStringLiteral("where day(startdate)=1 AND month(startdate)=5 and year(startdate)=2024"),
            QStringLiteral("where CAST(EXTRACT(DAY FROM startdate) AS INTEGER)=1 AND CAST(EXTRACT(MONTH FROM startdate) AS INTEGER)=5 "
                           "and CAST(EXTRACT(YEAR FROM startdate) AS INTEGER)=2024"));
        // str becomes a text cast. On PostgreSQL, Like turns into ILIKE with an empty ESCAPE, so
        // backslashes in the pattern stay plain characters.
        row("str like", QStringLiteral("str(PKey) Like '%5%'"), QStringLiteral("CAST(PKey AS TEXT) Like '%5%'"),
            QStringLiteral("CAST(PKey AS TEXT) ILIKE '%5%' ESCAPE ''"));
        // SQLite gets a negative substr start guarded by CASE for right(x,n), which gives '' when
        // n is not positive; mid maps to substr as is, and left to substr from position 1.
        row("string functions", QStringLiteral("len(x), mid(x,2,3), left(x,2), right(x,2)"),
            QStringLiteral("length(x), substr(x, 2, 3), substr(x, 1, 2), (CASE WHEN (2) > 0 THEN substr(x, -(2)) ELSE '' END)"),
            QStringLiteral("length(x), substr(x, 2, 3), substr(x, 1, 2), right(x, 2)"));
        // now() is local time to the second; date() is today at midnight, kept as a timestamp on
        // both engines.
        row("now date", QStringLiteral("now(), date()"),
            QStringLiteral("datetime('now','localtime'), datetime('now','localtime','start of day')"),
            QStringLiteral("LOCALTIMESTAMP(0), CAST(CURRENT_DATE AS TIMESTAMP)"));
        // Jet's true is -1, so true and false become -1 and 0 for both engines.
        row("true false", QStringLiteral("where InActive = true or x = False"), QStringLiteral("where InActive = -1 or x = 0"), same);
        row("concatenation", QStringLiteral("FirstName & ' ' & LastName"), QStringLiteral("FirstName || ' ' || LastName"), same);
        // * and ? are plain characters of a pattern; PostgreSQL's implicit
        // backslash escape is switched off unless a clause names one.
        row("like keeps its pattern", QStringLiteral("where Name Like 'A*' and Code Like 'x?z\\' and c = 'a*?'"),
            QStringLiteral("where Name Like 'A*' and Code Like 'x?z\\' and c = 'a*?'"),
            QStringLiteral("where Name ILIKE 'A*' ESCAPE '' and Code ILIKE 'x?z\\' ESCAPE '' and c = 'a*?'"));
        // ESCAPE '' follows the whole concatenated pattern rather than its first string, and &
        // becomes || inside it as elsewhere.
        row("like concatenated", QStringLiteral("where x Like '%' & y & '*' and z = '*'"),
            QStringLiteral("where x Like '%' || y || '*' and z = '*'"),
            QStringLiteral("where x ILIKE '%' || y || '*' ESCAPE '' and z = '*'"));
        // A clause that already names an escape keeps it and gets no second one, while the
        // lowercase like after it is still converted.
        row("like with escape", QStringLiteral("where (x Like '%a\\_b%' ESCAPE '\\') or not y like 'c%'"),
            QStringLiteral("where (x Like '%a\\_b%' ESCAPE '\\') or not y like 'c%'"),
            QStringLiteral("where (x ILIKE '%a\\_b%' ESCAPE '\\') or not y ILIKE 'c%' ESCAPE ''"));
        // ESCAPE '' goes before ORDER BY, and the LIMIT taken from TOP still goes last.
        row("like before order by", QStringLiteral("select top 2 a from t where a like 'x%' order by a"),
            QStringLiteral("select a from t where a like 'x%' order by a LIMIT 2"),
            QStringLiteral("select a from t where a ILIKE 'x%' ESCAPE '' order by a LIMIT 2"));
        // Nothing inside a string literal is translated, and a doubled quote does not end the
        // string.
        row("literals untouched",
            QStringLiteral("select 'top 1 #01/01/2020# iif(a,b,c) & true * ? ucase(x)' from t where a = 'it''s * here'"),
            QStringLiteral("select 'top 1 #01/01/2020# iif(a,b,c) & true * ? ucase(x)' from t where a = 'it''s * here'"), same);
        // Double-quoted and backtick names are never taken as keywords or functions, even when
        // they read top, true, ucase or day, on either engine.
        row("quoted identifiers untouched", QStringLiteral("select \"top\", \"true\", \"ucase\"(x), `day` from t"),
            QStringLiteral("select \"top\", \"true\", \"ucase\"(x), `day` from t"),
            QStringLiteral("select \"top\", \"true\", \"ucase\"(x), `day` from t"));
        // Bracketed names become double-quoted and a double quote inside is doubled: [a"b] gives
        // "a""b".
        row("brackets", QStringLiteral("select [Full Name], [a\"b] from t"), QStringLiteral("select \"Full Name\", \"a\"\"b\" from t"),
            same);
        // A word after a dot is a column name, so day and true there stay as they are.
        row("qualified names", QStringLiteral("select a.day, a.true from t as a"), QStringLiteral("select a.day, a.true from t as a"),
            same);
        row("distinctrow", QStringLiteral("select distinctrow a from t"), QStringLiteral("select DISTINCT a from t"), same);
        row("nz", QStringLiteral("nz(a, 0)"), QStringLiteral("coalesce(a, 0)"), same);
        row("others kept", QStringLiteral("select trim(DocumentName), count(*), sum(1) as RecCount from Document "),
            QStringLiteral("select trim(DocumentName), count(*), sum(1) as RecCount from Document "), same);
        row("comments kept", QStringLiteral("/* top 1 & iif(a) */ select a -- #01/01/2020#\nfrom t"),
            QStringLiteral("/* top 1 & iif(a) */ select a -- #01/01/2020#\nfrom t"), same);
        row("portable text", QStringLiteral("select PKey, FirstName from Person where LastName = 'O''Hara' order by 2"),
            QStringLiteral("select PKey, FirstName from Person where LastName = 'O''Hara' order by 2"), same);
        // A # with no date after it is left as a plain symbol.
        row("hash not a date", QStringLiteral("select a # b from t"), QStringLiteral("select a # b from t"), same);
    }

    void translate()
    {
        QFETCH(QString, jet);
        QFETCH(QString, sqlite);
        QFETCH(QString, postgres);
        QCOMPARE(SqlDialect(SqlDialect::Engine::SQLite).translate(jet), sqlite);
        // Both engines translate the same Jet text; a null expected PostgreSQL text falls back to
        // the SQLite one.
        QCOMPARE(SqlDialect(SqlDialect::Engine::PostgreSQL).translate(jet), postgres.isNull() ? sqlite : postgres);
    }

    // withValues puts values in place of ? marks as Jet literals. Text is quoted with doubled
    // quotes, numbers appear as written, null becomes NULL, true becomes -1, and dates go between
    // # signs.
    void withValues_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text and number") << "select * from T where A=? and B = ?" << QVariantList{"it's", 5}
                                         << "select * from T where A='it''s' and B = 5";
        // Marks inside a string or a bracketed name are not placeholders, so the single value goes
        // to the third mark.
        QTest::newRow("marks in strings and names stay") << "select '?', [a?] from T where A=?" << QVariantList{1.5}
                                                         << "select '?', [a?] from T where A=1.5";
        QTest::newRow("null, boolean, date") << "values (?, ?, ?)"
                                             << QVariantList{QVariant(), true, QDateTime(QDate(2024, 5, 1), QTime(8, 30))}
                                             << "values (NULL, -1, #2024-05-01 08:30:00#)";
        // Marks beyond the last value stay as ? rather than causing a failure.
        QTest::newRow("more marks than values") << "A=? or B=?" << QVariantList{7} << "A=7 or B=?";
    }
    void withValues()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(QString, expected);
        QCOMPARE(SqlDialect::withValues(sql, QVector<QVariant>(values.begin(), values.end())), expected);
    }

    // tokenize must lose no character: joining the token texts gives back the input, even for
    // unterminated strings and comments and for a lone # at the end.
    void tokenizerKeepsText_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("plain") << QStringLiteral("select a,b from t where c>=1 and d<>'x' or e!=2");
        QTest::newRow("unterminated string") << QStringLiteral("select 'abc");
        QTest::newRow("unterminated comment") << QStringLiteral("select 1 /* never");
        QTest::newRow("quotes") << QStringLiteral("select \"a\"\"b\", [c d], `e` from t");
        QTest::newRow("numbers") << QStringLiteral("select 1.5e3, .5, 10 from t");
        QTest::newRow("unicode") << QStringLiteral("select Äpfel, 'ü' from Straße");
        QTest::newRow("date") << QStringLiteral("x = #1/2/2003# and y = #");
    }

    void tokenizerKeepsText()
    {
        QFETCH(QString, sql);
        QString joined;
        for (const SqlToken &t : SqlDialect::tokenize(sql))
            joined += t.text;
        QCOMPARE(joined, sql);
    }

    void tokenKinds()
    {
        // The input has no spaces and splits into five tokens: a, <>, the string with its doubled
        // quote kept whole, the date, and the bracketed name.
        const auto t = SqlDialect::tokenize(QStringLiteral("a<>'it''s'#5/1/2024#[x y]"));
        QCOMPARE(t.size(), 5);
        QCOMPARE(t[0].kind, SqlToken::Word);
        QCOMPARE(t[1].kind, SqlToken::Symbol);
        QCOMPARE(t[1].text, QStringLiteral("<>"));
        QCOMPARE(t[2].kind, SqlToken::String);
        QCOMPARE(t[2].text, QStringLiteral("'it''s'"));
        QCOMPARE(t[3].kind, SqlToken::DateLiteral);
        QCOMPARE(t[4].kind, SqlToken::QuotedIdent);
    }

    void dates()
    {
        // parseIsoDateTime accepts a date alone (taken as midnight), a space or T before the time,
        // and optional seconds and milliseconds. An impossible day such as February 30, or
        // trailing junk, gives an invalid result.
        QCOMPARE(SqlDialect::parseIsoDateTime(u"2024-05-01"), QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
        QCOMPARE(SqlDialect::parseIsoDateTime(u"2024-05-01 10:20:30"), QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30)));
        QCOMPARE(SqlDialect::parseIsoDateTime(u"2024-05-01T10:20:30.125"),
                 QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30, 125)));
        QCOMPARE(SqlDialect::parseIsoDateTime(u"2024-05-01 10:20"), QDateTime(QDate(2024, 5, 1), QTime(10, 20)));
        QVERIFY(!SqlDialect::parseIsoDateTime(u"2024-02-30").isValid());
        QVERIFY(!SqlDialect::parseIsoDateTime(u"hello world").isValid());
        QVERIFY(!SqlDialect::parseIsoDateTime(u"2024-05-01 xx").isValid());
        // Two-digit Jet years are placed in a century: 99 gives 1999 and 05 gives 2005.
        QCOMPARE(SqlDialect::parseJetDate(u"12/31/99"), QDateTime(QDate(1999, 12, 31), QTime(0, 0)));
        QCOMPARE(SqlDialect::parseJetDate(u"1/2/05"), QDateTime(QDate(2005, 1, 2), QTime(0, 0)));
        // A time with no date lands on 1899-12-30, and 12:30 AM is 00:30.
        QCOMPARE(SqlDialect::parseJetDate(u"12:30:00 AM"), QDateTime(QDate(1899, 12, 30), QTime(0, 30)));
        // Month comes first, so 13/01 is rejected as month 13; an overlong or five-digit year
        // gives an invalid result rather than a wrapped one.
        QVERIFY(!SqlDialect::parseJetDate(u"13/01/2024").isValid());
        QVERIFY(!SqlDialect::parseJetDate(u"1/2/66666666666666666666").isValid());
        QVERIFY(!SqlDialect::parseJetDate(u"02024-01-01").isValid());
        // toDateText drops milliseconds: 09:08:07.654 gives 09:08:07.
        QCOMPARE(SqlDialect::toDateText(QDateTime(QDate(2024, 5, 1), QTime(9, 8, 7, 654))),
                 QStringLiteral("2024-05-01 09:08:07"));
        QCOMPARE(SqlDialect(SqlDialect::Engine::PostgreSQL).dateLiteral(QDateTime(QDate(2024, 5, 1), QTime(9, 8, 7))),
                 QStringLiteral("TIMESTAMP '2024-05-01 09:08:07'"));
    }

    void likeMatching()
    {
        // likeMatch ignores case beyond ASCII, so är% matches ÄRGER. % may match nothing, while _
        // needs exactly one character.
        QVERIFY(SqlDialect::likeMatch(u"är%", u"ÄRGER"));
        QVERIFY(SqlDialect::likeMatch(u"%rg%", u"ärger"));
        QVERIFY(SqlDialect::likeMatch(u"a_c", u"ABC"));
        QVERIFY(!SqlDialect::likeMatch(u"a_c", u"abbc"));
        QVERIFY(SqlDialect::likeMatch(u"%", u""));
        QVERIFY(!SqlDialect::likeMatch(u"_", u""));
        // With ! as the escape, !% matches only a literal %, so abc fails.
        QVERIFY(SqlDialect::likeMatch(u"a!%c", u"a%c", u'!'));
        QVERIFY(!SqlDialect::likeMatch(u"a!%c", u"abc", u'!'));
        // Several % signs must find a, b and c in order, with any text between them.
        QVERIFY(SqlDialect::likeMatch(u"%a%b%c%", u"xxaxxbxxcxx"));
    }

    void sqliteFunctions()
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fn"));
            db.setDatabaseName(QStringLiteral(":memory:"));
            QVERIFY(db.open());
            QString why;
            // Registration reports its reason through the out string, which is shown if it fails.
            QVERIFY2(SqlDialect::registerSqliteFunctions(db, &why), qPrintable(why));
            QSqlQuery q(db);
            // One select covers each registered function, Unicode case folding in like, an
            // explicit escape, and null or unparsable input.
            QVERIFY2(q.exec(QStringLiteral(
                         "select ucase('äbc'), lcase('ÄBC'), day('2024-05-17 10:00:00'), month('2024-05-17'), "
                         "year('2024-05-17 10:00:00'), iif(1 = 1, 'yes', 'no'), iif(null, 'yes', 'no'), "
                         "'ÄRGER' like 'är%', 'abc' like 'A_C', 'a%c' like 'a\\%c' escape '\\', 'abc' like 'a\\%c' escape '\\', "
                         "null like 'a', day(null), day('junk')")),
                     qPrintable(q.lastError().text()));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("ÄBC"));
            QCOMPARE(q.value(1).toString(), QStringLiteral("äbc"));
            QCOMPARE(q.value(2).toInt(), 17);
            QCOMPARE(q.value(3).toInt(), 5);
            QCOMPARE(q.value(4).toInt(), 2024);
            QCOMPARE(q.value(5).toString(), QStringLiteral("yes"));
            // iif treats null as false and so chooses the else value.
            QCOMPARE(q.value(6).toString(), QStringLiteral("no"));
            QCOMPARE(q.value(7).toInt(), 1);
            QCOMPARE(q.value(8).toInt(), 1);
            QCOMPARE(q.value(9).toInt(), 1);
            QCOMPARE(q.value(10).toInt(), 0);
            // A null operand of like, day of null and day of text that is no date all give SQL
            // NULL.
            QVERIFY(q.value(11).isNull());
            QVERIFY(q.value(12).isNull());
            QVERIFY(q.value(13).isNull());
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fn"));
    }

    void postgresDefinitions()
    {
        const QStringList defs = SqlDialect::postgresFunctionDefinitions();
        // Exactly six definitions are expected, and the joined text must name each function
        // checked below.
        QCOMPARE(defs.size(), 6);
        for (const char *name : {"ucase(", "lcase(", "day(", "month(", "year(", "iif("})
            QVERIFY(defs.join(QLatin1Char('\n')).contains(QLatin1String(name)));
    }
};

QTEST_GUILESS_MAIN(tst_SqlDialect)
#include "tst_SqlDialect.moc"
