#include <gtest/gtest.h>

#include "host/Files.h"

namespace host {
namespace {

TEST(Files, OnlyFileSystemsThatOrderAReplacementGoWithoutAFlush) {
    struct Case {
        const char* type;
        const char* options;
        bool orders;
    };
    const Case cases[] = {
        {"ext4", "rw,relatime,rw,discard", true},
        {"ext4", "rw,relatime,rw,data=journal", true},
        {"ext3", "rw,rw,data=ordered", true},
        {"ext4", "rw,rw,data=writeback", false},
        {"ext4", "rw,rw,noauto_da_alloc", false},
        {"ext4", "rw,rw,auto_da_alloc", true},
        {"ext2", "rw,rw", false},
        {"btrfs", "rw,rw,space_cache=v2", true},
        {"xfs", "rw,rw", false},
        {"vfat", "rw,rw", false},
        {"nfs4", "rw,rw", false},
        {"fuse.sshfs", "rw,rw", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileSystemOrdersReplacement(c.type, c.options), c.orders) << c.type << " " << c.options;
}

}  // namespace
}  // namespace host
