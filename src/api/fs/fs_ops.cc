// Registration of the fs op family: the descriptor table's state initialiser, the twenty-three path
// operations each followed by its "_async" twin, then the ten descriptor operations.
#include "api/fs/fs_ops.h"

#include "api/api_extension.h"

namespace zelk::api::fs {

namespace {

// Registration order follows this table: each entry is added immediately followed by its "_async"
// twin.
constexpr OpDecl kPathOps[] = {
    {"op_fs_read_file", op_fs_read_file},
    {"op_fs_write_file", op_fs_write_file},
    {"op_fs_stat", op_fs_stat},
    {"op_fs_exists", op_fs_exists},
    {"op_fs_access", op_fs_access},
    {"op_fs_mkdir", op_fs_mkdir},
    {"op_fs_readdir", op_fs_readdir},
    {"op_fs_rm", op_fs_rm},
    {"op_fs_rmdir", op_fs_rmdir},
    {"op_fs_unlink", op_fs_unlink},
    {"op_fs_rename", op_fs_rename},
    {"op_fs_copy_file", op_fs_copy_file},
    {"op_fs_realpath", op_fs_realpath},
    {"op_fs_readlink", op_fs_readlink},
    {"op_fs_symlink", op_fs_symlink},
    {"op_fs_chmod", op_fs_chmod},
    {"op_fs_truncate", op_fs_truncate},
    {"op_fs_mkdtemp", op_fs_mkdtemp},
    {"op_fs_utimes", op_fs_utimes},
    {"op_fs_chown", op_fs_chown},
    {"op_fs_lchown", op_fs_lchown},
    {"op_fs_lutimes", op_fs_lutimes},
    {"op_fs_link", op_fs_link},
};

// Registered once each, without twins, and only after every path op and its twin.
constexpr OpDecl kFdOps[] = {
    {"op_fs_open", op_fs_open},
    {"op_fs_close", op_fs_close},
    {"op_fs_read_fd", op_fs_read_fd},
    {"op_fs_write_fd", op_fs_write_fd},
    {"op_fs_fstat", op_fs_fstat},
    {"op_fs_fsync", op_fs_fsync},
    {"op_fs_ftruncate", op_fs_ftruncate},
    {"op_fs_fchmod", op_fs_fchmod},
    {"op_fs_fchown", op_fs_fchown},
    {"op_fs_futimes", op_fs_futimes},
};

}  // namespace

// Installs an initialiser that puts an empty Fds into each OpState it runs on, then adds the path
// ops with their twins and then the descriptor ops. This gives 23 * 2 + 10 = 56 ops in all.
void register_ops(Extension& ext) {
  ext.add_state_initialiser([](OpState& state) { state.put(Fds{}); });
  for (const OpDecl& op : kPathOps) ext.add_op_with_async_twin(op.name, op.fn);
  ext.add_ops(kFdOps);
}

}  // namespace zelk::api::fs
