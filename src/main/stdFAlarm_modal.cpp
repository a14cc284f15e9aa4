// The main window's deferred modal show: a window asked for is shown a moment
// later, over the window that asked, once the event that asked has returned.
#include "stdFAlarm.h"

#include "common/FormPlacement.h"
#include "common/Guard.h"
#include "platform/Services.h"
#include "platform/Timers.h"
#include "platform/Waiter.h"

#include <QPointer>
#include <QWidget>

namespace {
// Shows a window modally and returns when it is hidden or unloaded. A window
// with an owner is modal to its owner's line of windows only, which leaves the
// notification icon free to answer (its Clock and Exit hide these windows);
// a modality the window chose itself is kept.
void showModal(QWidget *form)
{
    if (!form)
        return;
    if (form->windowModality() == Qt::NonModal)
        form->setWindowModality(form->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    form->show();
    QPointer<QWidget> guard(form);
    platform::services().waiter->waitUntil([&guard] { return !guard || !guard->isVisible(); });
}
} // namespace

void stdFAlarm::ShowOtherForm(QWidget *caller, QWidget *form)
{
    if (!form)
        return;
    mSession.goCallerForm = caller;
    mSession.goFormToShow = form;
    if (tmrShowOtherForm)
        tmrShowOtherForm->setEnabled(true);
}

void stdFAlarm::ShowModal(QWidget *form)
{
    if (mSession.modalShow)
        mSession.modalShow(form);
    else
        showModal(form);
}

void stdFAlarm::tmrShowOtherForm_Timer()
{
    const char *where = "stdFAlarm.tmrShowOtherForm_Timer";
    tmrShowOtherForm->setEnabled(false);
    QWidget *C = mSession.goCallerForm.data();
    QWidget *S = mSession.goFormToShow.data();
    if (!S)
        return;
    Step(where, [&] { S->move(fPlaceOverCaller(C, S)); });
    Step(where, [&] { ShowModal(S); });
}
