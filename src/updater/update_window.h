#pragma once
// The updater's question window "Zamo升级程序": "是" downloads the release
// archive with the information boxes around it, "否" ends without further
// traffic. Either way the window finishes; closing it counts as "否".

#include <QDialog>
#include <memory>

#include "updater/update_asker.h"
#include "updater/update_check.h"

class QPushButton;

namespace zamo {

class UpdateWindow : public QDialog {
    Q_OBJECT
public:
    UpdateWindow(UpdaterSetup setup, ReleaseManifest release, UpdateAsker& asker, QWidget* parent = nullptr);

private:
    void Download();

    UpdaterSetup setup_;
    ReleaseManifest release_;
    UpdateAsker& asker_;
    QPushButton* yes_ = nullptr;
    QPushButton* no_ = nullptr;
};

// The window that offers the published release when it is newer than the
// installed one and its manifest is signed by the trusted key; nullptr, with
// nothing shown, otherwise.
std::unique_ptr<UpdateWindow> OfferNewerRelease(const UpdaterSetup& setup, UpdateAsker& asker);

}  // namespace zamo
