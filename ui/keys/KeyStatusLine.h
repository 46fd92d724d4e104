#pragma once

#include <QWidget>

#include "account/model/APIKey.h"

class TextLabel;

// A key's state and quota on one line: the state green while the key is
// active, red otherwise; the quota is cut first when the width runs short.
class KeyStatusLine final : public QWidget
{
    Q_OBJECT

public:
    explicit KeyStatusLine(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(KeyStatusLine)

    void setKey(const APIKey &key);

private:
    TextLabel *m_status = nullptr;
    TextLabel *m_quota = nullptr;
};
