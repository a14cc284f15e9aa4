#pragma once
// The window part of the general services: a window centred on the work area,
// and a window's fonts.

#include "common/stdBGenlCommon.h"

#include <QString>

class QWidget;

void CenterForm(QWidget *form);
void SetFormFonts(QWidget *form, const QString &first, const QString &second, const QString &third,
                  bool italic);
