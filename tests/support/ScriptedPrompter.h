#pragma once

#include "app/Prompter.h"

#include <QList>
#include <QQueue>

// Records every prompt and answers from queues (default: Ok / No / cancel).
class ScriptedPrompter : public tess::Prompter
{
public:
    struct Shown {
        QString text;
        QString title;
        Buttons buttons;
        Icon icon;
    };

    Answer message(const QString &text, const QString &title, Buttons buttons, Icon icon) override
    {
        shown.append({text, title, buttons, icon});
        if (!answers.isEmpty())
            return answers.dequeue();
        return buttons == Buttons::Ok ? Answer::Ok : (buttons == Buttons::OkCancel ? Answer::Cancel : Answer::No);
    }
    QString openFile(const FileDialog &d) override
    {
        fileDialogs.append(d);
        return files.isEmpty() ? QString() : files.dequeue();
    }
    QString saveFile(const FileDialog &d) override
    {
        fileDialogs.append(d);
        return files.isEmpty() ? QString() : files.dequeue();
    }

    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
    QStringList texts() const
    {
        QStringList t;
        for (const Shown &s : shown)
            t << s.text;
        return t;
    }

    QList<Shown> shown;
    QQueue<Answer> answers;
    QList<FileDialog> fileDialogs;
    QQueue<QString> files;
};
