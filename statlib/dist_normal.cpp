// The normal distribution's cores: mode 0 runs the numerics of value/dist/, mode 1 the
// list-data mode.
#include "statlib/dist_normal.h"

#include "statlib/dist_list_mode.h"

uint16_t dist_normal_pd_core(int32_t mode, NormalDistWork& work) {
    if (mode != 0) return dist_normal_pd_list(work);
    return dist_normal_pd_direct(work);
}

uint16_t dist_normal_cd_core(int32_t mode, NormalDistWork& work) {
    if (mode != 0) return dist_normal_cd_list(work);
    return dist_normal_cd_direct(work);
}

uint16_t dist_inv_normal_core(int32_t mode, NormalDistWork& work, const BcdWorkNumber* target,
                              int32_t direct) {
    if (mode != 0) return dist_inv_normal_list(work);
    return dist_inv_normal_direct(work, target, direct);
}
