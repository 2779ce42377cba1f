#pragma once
// What the start button checks before a run, and the texts of a run's end.

#include <QMetaType>
#include <QString>

namespace zamo {

enum class StartRefusal {
    None,
    EmptyList,
    ZeroSize,
    InvalidWidth,
    InvalidHeight,
    NoOutputFolder,
    UnwritableOutputFolder,
    NoServer
};

struct StartState {
    int pictures = 0;
    int sizeMode = 0;
    int sizeModeCount = 8;
    QString widthText, heightText;
    // Whether the size preset lets the user type into the box.
    bool widthEditable = false, heightEditable = false;
    QString outputFolder;
    bool outputFolderTakesFiles = true;  // a file could be written there just now
    bool upload = false;
    QString server;
};

// The first check that fails, in the order they are made.
StartRefusal CheckRunStart(const StartState& s);

// The message box text of a refusal; an unwritable folder is named.
QString RefusalMessage(StartRefusal refusal, const QString& outputFolder = {});

// More than 100 pictures, or any upload, asks whether to run minimised.
bool ShouldAskToMinimise(int pictures, bool upload);

// How a run ended, for its closing message.
struct RunEnd {
    bool uploaded = false;         // the run uploaded what it saved
    bool warnAboutErrors = false;  // errors were recorded and the log written
    int total = 0;                 // pictures in the list
    int saved = 0;                 // pictures saved into the output folder
    bool stopped = false;          // the run ended before every picture was tried
    int files = 0;                 // output files the run was to make (pictures × targets)
    int filesSaved = 0;
};

// The tip line after a run. A run that saved nothing says so; one that saved
// only some of its pictures says how many, counted in files when each
// picture makes several (one per target).
QString ClosingMessage(const RunEnd& end);

// The caption of the start button while a run goes on.
QString ProgressCaption(int done, int total);

}  // namespace zamo

Q_DECLARE_METATYPE(zamo::StartRefusal)
