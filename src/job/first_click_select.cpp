#include "job/first_click_select.h"

#include <QEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QMouseEvent>

namespace zamo {
namespace {

constexpr char kFilterName[] = "zamoFirstClickSelect";

class FirstClickFilter final : public QObject {
public:
    explicit FirstClickFilter(QLineEdit* box) : QObject(box), box_(box) {
        setObjectName(QLatin1String(kFilterName));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != box_ || event->type() != QEvent::MouseButtonRelease || clicked_) return false;
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
        clicked_ = true;
        // After the box has handled the release itself: a release inside a
        // selection that was there before the press would otherwise clear it.
        QMetaObject::invokeMethod(box_, &QLineEdit::selectAll, Qt::QueuedConnection);
        return false;
    }

private:
    QLineEdit* box_;
    bool clicked_ = false;
};

}  // namespace

void SelectAllOnFirstClick(QLineEdit* box) {
    if (!box) return;
    if (QObject* old = box->findChild<QObject*>(QLatin1String(kFilterName), Qt::FindDirectChildrenOnly)) {
        box->removeEventFilter(old);
        delete old;
    }
    box->installEventFilter(new FirstClickFilter(box));
}

}  // namespace zamo
