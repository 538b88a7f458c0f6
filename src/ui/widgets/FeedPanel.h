#pragma once

#include <QGroupBox>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tess {

class DataGateway;
struct FeedState;

// A user's calendar feed, where the program is connected to a web database
// (which serves the feeds): the feed's address with "Copy" and "Renew",
// and the birthdays option. Hidden otherwise.
//
// Only the hash of a token is stored, so the address is known only when it
// is made: after "Renew" it is shown (and may be copied) for as long as the
// window is open. A feed made earlier shows as existing since its date,
// and "Renew" gives a new address (the old one stops working at once).
class FeedPanel : public QGroupBox
{
public:
    explicit FeedPanel(QWidget *parent = nullptr);

    // The feed of `userKey` (0: none, the panel hides) through `gateway`.
    void setUser(DataGateway *gateway, int userKey);

private:
    void renew();
    void setBirthdays(bool on);
    void display(const FeedState &state);
    void makeRoom();

    DataGateway *m_gateway = nullptr;
    int m_userKey = 0;
    QLabel *m_state = nullptr;
    QLineEdit *m_url = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_renew = nullptr;
    QCheckBox *m_birthdays = nullptr;
};

} // namespace tess
