/*
 * Builds a modal dialog on the stack that lists each profile as a checkable row, runs it, and
 * reads back the ticked rows once it is accepted. The label, list and buttons are children of the
 * dialog, so they are destroyed with it when the function returns.
 */
#include "list/profile_chooser.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zamo {

QStringList ChooseProfiles(QWidget* parent, const QStringList& names, const QStringList& titles,
                           const QStringList& chosen) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("frmCheck"));
    dialog.setWindowTitle(QStringLiteral("检查"));
    auto* label = new QLabel(QStringLiteral("按以下商城规则检查列表中的图片:"), &dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstProfiles"));
    for (int i = 0; i < names.size(); ++i) {
        // titles.value(i) gives an empty title when titles is shorter than names, so each name
        // still gets a row.
        auto* item = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(titles.value(i), names[i]), list);
        // The bare name is kept in UserRole so the result holds names, not the displayed title
        // text.
        item->setData(Qt::UserRole, names[i]);
        item->setCheckState(chosen.contains(names[i]) ? Qt::Checked : Qt::Unchecked);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("检查"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog.resize(360, 320);
    if (dialog.exec() != QDialog::Accepted) return {};
    QStringList ticked;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) ticked << list->item(i)->data(Qt::UserRole).toString();
    return ticked;
}

}  // namespace zamo
