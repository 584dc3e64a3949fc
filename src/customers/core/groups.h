#pragma once

#include <QString>

namespace tdx {

struct AppContext;
class CustomerList;

namespace bookmark {
// The bookmark marker: the user numbers of everyone who bookmarked the customer, each between
// commas. Adding appends the user; removing takes "," + user + "," out.
QString added(const QString &marker, const QString &user);
QString removed(const QString &marker, const QString &user);
bool contains(const QString &marker, const QString &user);
} // namespace bookmark

namespace group {
// The members text of a group (its "m_nums" without the comma at each end) and how many
// customers it names.
QString membersText(const QString &mNums);
int memberCount(const QString &membersText);
// The group editor page: with a group number it opens on that group.
QString editorPath(const QString &office, const QString &user, const QString &group = {});
} // namespace group

// A company's name as one folder name below the office's customer folders: it never climbs out
// ("\\", "/", ".." and the characters a file system refuses become "_"), never ends in a dot or a
// blank, and is never empty or a reserved device name.
QString companyFolderName(const QString &company);

// Bookmarks and groups as the customer list, its pop-up and the context menu change them.
class GroupActions {
public:
    GroupActions(AppContext &ctx, CustomerList &list);

    enum class Bookmark { Added, Removed, AlreadyThere, Failed };
    // action "reg" bookmarks, anything else removes. The list's marker changes at once and goes
    // back when the service does not confirm the change.
    Bookmark set_bookmark(const QString &customer, const QString &action);
    // "insert_group"; the group list is reloaded when the customer went in.
    bool add_group(const QString &group, const QString &customer);
    // Asks, then "delete_group"; true when the group is gone (the group list is then reloaded).
    bool group_delete(const QString &group);
    // Whether the customer is in the user's bookmarks, as the list knows it.
    bool bookmarked(const QString &customer) const;

    // The customer's document folder below the shared folder ("serverpath"), created and opened.
    void openCompanyFolder(const QString &company);

private:
    AppContext &m_ctx;
    CustomerList &m_list;
};

} // namespace tdx
