// The list-data mode of the distribution calculations: the inputs come element by element from
// data lists named in the record (list1, list2), and the results go to lists. A core called
// with mode 1 hands its working record to its handler here; the handler runs the core with mode
// 0 once per element and writes each clamped result into the result lists: List Ans ("0LIST0")
// for most calculations, the three result lists named in the record for NormCD, tCD and
// InvNormCD. The parameters of the record are the same for every element.
//
// Data-list numbers: 1 to 26 are List 1 to List 26 of the current list file, k above 100 the
// temporary list "STAT" + (k - 100); any other number counts as 23 elements whose first read
// fails with 23. Each handler answers 0 or a CalcErrorCode: 77 for an empty or missing first
// data list, 9 for data lists of different lengths, 25 for a complex element, 4 when a result
// cannot be stored, 1 for AC/ON, and every code of the core (which stops at the failing
// element). On any failure the result lists are deleted, so no partial result remains; the
// record then holds the inputs and results of the last element processed.
#pragma once

#include <cstdint>

#include "value/dist/dist_records.h"

uint16_t dist_normal_pd_list(NormalDistWork& work);
uint16_t dist_normal_cd_list(NormalDistWork& work);
uint16_t dist_inv_normal_list(NormalDistWork& work);
uint16_t dist_t_pd_list(TDistWork& work);
uint16_t dist_t_cd_list(TDistWork& work);
uint16_t dist_inv_t_list(TDistWork& work);
uint16_t dist_chi_pd_list(ChiDistWork& work);
uint16_t dist_chi_cd_list(ChiDistWork& work);
uint16_t dist_inv_chi_list(ChiDistWork& work);
uint16_t dist_f_pd_list(FDistWork& work);
uint16_t dist_f_cd_list(FDistWork& work);
uint16_t dist_inv_f_list(FDistWork& work);
uint16_t dist_binomial_pd_list(BinomialDistWork& work);
uint16_t dist_binomial_cd_list(BinomialDistWork& work);
uint16_t dist_inv_binomial_list(BinomialDistWork& work);
uint16_t dist_poisson_pd_list(PoissonDistWork& work);
uint16_t dist_poisson_cd_list(PoissonDistWork& work);
uint16_t dist_inv_poisson_list(PoissonDistWork& work);
uint16_t dist_geo_pd_list(PoissonDistWork& work);
uint16_t dist_geo_cd_list(PoissonDistWork& work);
uint16_t dist_inv_geo_list(PoissonDistWork& work);
uint16_t dist_hypergeo_pd_list(HypergeoDistWork& work);
uint16_t dist_hypergeo_cd_list(HypergeoDistWork& work);
uint16_t dist_inv_hypergeo_list(HypergeoDistWork& work);
