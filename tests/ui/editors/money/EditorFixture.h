#pragma once
// What the money and material editors' window tests share: a fresh
// database with the list environment, a prompter that records every
// message, and a record picker that answers `picked` (0: cancelled).

#include "core/editors/EditRequest.h"
#include "../../lists/ListTestDatabase.h"
#include "ScriptedPrompter.h"

#include "ui/editors/money/RecordPick.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

class EditorFixture
{
public:
    std::unique_ptr<ListTestDatabase> db;
    std::shared_ptr<ScriptedPrompter> prompter;
    qint64 picked = 0;
    QStringList pickedKinds;

    void setUp()
    {
        db = std::make_unique<ListTestDatabase>();
        prompter = std::make_shared<ScriptedPrompter>();
        tess::Prompter::install(prompter);
        pickedKinds.clear();
        tess::editorRecordPicker() = [this](tess::RecordKind kind, qint64, QWidget *, const QString &) {
            pickedKinds << tess::recordKindName(kind);
            return picked;
        };
    }
    void tearDown()
    {
        tess::editorRecordPicker() = nullptr;
        tess::Prompter::install(std::make_shared<tess::ConsolePrompter>());
        db.reset();
    }

    // An editor of record `key` (0: new), loaded and shown.
    template<class Editor>
    static std::unique_ptr<Editor> open(qint64 key)
    {
        auto e = std::make_unique<Editor>();
        e->setRequest(tess::EditRequest::ofKey(key));
        e->loadRecord();
        e->show();
        return e;
    }

    static QLineEdit *box(QWidget &window, const char *name) { return window.findChild<QLineEdit *>(name); }
    // Types into a box as a user would, over what it held.
    static void type(QWidget &window, const char *name, const QString &text)
    {
        QLineEdit *b = box(window, name);
        b->selectAll();
        if (text.isEmpty())
            QTest::keyClick(b, Qt::Key_Delete);
        else
            QTest::keyClicks(b, text);
    }
    // The "..." button of a grid cell, answered with `key`.
    void pick(tess::EditGrid *grid, int row, int col, qint64 key)
    {
        picked = key;
        emit grid->AddClick(col, row, 0, 0);
    }
    // A cell's editor committing `text`.
    static void edit(tess::EditGrid *grid, int row, int col, const QString &text)
    {
        grid->setTextMatrix(row, col, text);
        emit grid->CellChanged(col, row);
    }
    QVariant scalar(const QString &sql) { return db->scalar(sql); }
};
