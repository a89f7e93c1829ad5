#pragma once

#include "bcomport.h"
#include "form_fixture.h"
#include "meter_sim.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include <memory>
#include <optional>

// The real window with a simulated meter beside it. StartOnSim opens the
// window's line on the meter's port directly, on a direct line (10-tick
// waits), for tests of the exchange itself; a flow test would rather type
// sim_->PortPath() into cbPort and press Connect.
class SimFixture : public FormFixture {
protected:
    TForm1& StartOnSim(int simAddress = 1)
    {
        sim_ = std::make_unique<MeterSim>(simAddress);
        TForm1& form = form_ ? *form_ : StartForm();
        form.BComPort1->Close();
        form.BComPort1->SetPort(sim_->PortPath());
        form.BComPort1->Open();
        form.S.WaitTicks = 10;
        form.S.IoBuffer.fill(0);
        return form;
    }

    // The address box, set without running its change handler.
    void SetMeterNumber(const QString& text)
    {
        const QSignalBlocker blocker(form_->e_Nomer);
        form_->e_Nomer->setText(text);
    }

    // Puts the request into IoBuffer and exchanges it.
    void Send(const QByteArray& request, int m)
    {
        std::copy(request.begin(), request.end(), form_->S.IoBuffer.begin());
        form_->Exchange(int(request.size()), m);
    }

    QByteArray Buffer(int n) const
    {
        return QByteArray(reinterpret_cast<const char*>(form_->S.IoBuffer.data()), n);
    }

    // The reply field of the last exchange, or nothing when the meter did
    // not answer.
    std::optional<QString> Field()
    {
        if (!form_->ReplyField())
            return std::nullopt;
        return form_->S.FieldText;
    }

    std::unique_ptr<MeterSim> sim_;
};
