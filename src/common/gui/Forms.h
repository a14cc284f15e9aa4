#pragma once
// The window part of the general services: a window centred on the work area,
// a window's fonts, and a loaded window found by its name.

#include "common/stdBGenlCommon.h"

#include <QString>

class QWidget;

void CenterForm(QWidget *form);
void SetFormFonts(QWidget *form, const QString &first, const QString &second, const QString &third,
                  bool italic);
// The loaded window with this object name ("stdFSetCtDn", ...), or null.
QWidget *fLoadedForm(const QString &objectName);
