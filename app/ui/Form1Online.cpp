// Form1's online paths: the polling, the results page in web1 and their timers.
#include "Form1.h"

#include "OnlineController.h"

void Form1::createOnline()
{
    m_online = new OnlineController(
        m_home, *m_messages, OnlineController::Controls{Timer1, Timer2, web1, Label5, pbar}, this);
    m_online->setResetfg([this] { Resetfg(); });
}

bool Form1::pollingHandedOver() const
{
    return m_online && m_online->handedOver();
}
