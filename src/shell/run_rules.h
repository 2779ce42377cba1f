#pragma once
// What the start button checks before a run, and the texts of a run's end.

#include <QMetaType>
#include <QString>

namespace zamo {

enum class StartRefusal { None, EmptyList, ZeroSize, NoOutputFolder, NoServer };

struct StartState {
    int pictures = 0;
    int sizeMode = 0;
    int sizeModeCount = 8;
    QString widthText, heightText;
    QString outputFolder;
    bool upload = false;
    QString server;
};

// The first check that fails, in the order they are made.
StartRefusal CheckRunStart(const StartState& s);

// The message box text of a refusal.
QString RefusalMessage(StartRefusal refusal);

// More than 100 pictures, or any upload, asks whether to run minimised.
bool ShouldAskToMinimise(int pictures, bool upload);

// The tip line after a run.
QString ClosingMessage(bool uploaded, bool warnAboutErrors);

// The caption of the start button while a run goes on.
QString ProgressCaption(int done, int total);

}  // namespace zamo

Q_DECLARE_METATYPE(zamo::StartRefusal)
