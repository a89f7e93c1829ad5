#pragma once

#include "bcomport.h"
#include "meter_line.h"
#include "meter_sim.h"
#include "own_port.h"

#include <QTimer>

// The engine's line alone, with no window: a port for the simulated meter's
// pseudo-terminal (opened by the test through portPath, a link of its own:
// see OwnPort) and a 6 ms clock that ticks the line.
struct LineOnSim {
    LineOnSim()
    {
        clock.setInterval(6);
        clock.setTimerType(Qt::PreciseTimer);
        QObject::connect(&clock, &QTimer::timeout, [this] { line.Tick(); });
    }

    MeterSim sim{1};
    OwnPort own;
    const QString portPath = own.To(sim.PortPath());
    TBComPort port;
    QTimer clock;
    MeterLine line{port, clock};
};
