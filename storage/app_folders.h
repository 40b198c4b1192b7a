// The names of the main-memory folders that the system and its applications own: each
// application keeps its working items in the folder of its own name, and the system keeps its
// work folder, its reserved folders and the local folders of running programs. Every use of one
// of these names goes through the constant here, so that a misspelt folder is a compile error
// rather than an item written where nobody looks.
//
// Names only: the folder table and its lookup are storage/mcs_area.h and storage/mcs_folders.h.
#pragma once

// --- The system's own folders -----------------------------------------------------------------

inline constexpr char FOLDER_APLWORK[] = "@APLWORK";  // the applications' scratch items
inline constexpr char FOLDER_REV1[] = "@REV1";
inline constexpr char FOLDER_REV2[] = "@REV2";  // clipboards and captures
inline constexpr char FOLDER_REV3[] = "@REV3";
// The local folders are this prefix followed by the number 1 to 40.
inline constexpr char FOLDER_LOCAL_PREFIX[] = "@LOCAL";

// --- The applications' folders ----------------------------------------------------------------

inline constexpr char FOLDER_RUNMAT[] = "@RUNMAT";
inline constexpr char FOLDER_SIMCALC[] = "@SIMCALC";
inline constexpr char FOLDER_STAT[] = "@STAT";
inline constexpr char FOLDER_FOLV[] = "@FOLV";
inline constexpr char FOLDER_SSHEET[] = "@SSHEET";
inline constexpr char FOLDER_GRAPH[] = "@GRAPH";
inline constexpr char FOLDER_DYNA[] = "@DYNA";
inline constexpr char FOLDER_TABLE[] = "@TABLE";
inline constexpr char FOLDER_RECUR[] = "@RECUR";
inline constexpr char FOLDER_CONICS[] = "@CONICS";
inline constexpr char FOLDER_EQUA[] = "@EQUA";
inline constexpr char FOLDER_PROG[] = "@PROG";
inline constexpr char FOLDER_FINANCE[] = "@FINANCE";
inline constexpr char FOLDER_TRAX4[] = "@T-RAX4";
inline constexpr char FOLDER_LINK[] = "@LINK";
inline constexpr char FOLDER_MEMORY[] = "@MEMORY";
inline constexpr char FOLDER_SYSTEM[] = "@SYSTEM";
inline constexpr char FOLDER_PYTHON[] = "@PYTHON";
inline constexpr char FOLDER_DIST[] = "@DIST";
inline constexpr char FOLDER_GEOM[] = "@GEOM";
inline constexpr char FOLDER_PICTPLT[] = "@PICTPLT";
inline constexpr char FOLDER_3DGRAPH[] = "@3DGRAPH";
inline constexpr char FOLDER_CONV[] = "@CONV";
inline constexpr char FOLDER_ELEMORA[] = "@ELEMORA";
inline constexpr char FOLDER_PROBSIM[] = "@PROBSIM";
inline constexpr char FOLDER_TUTOR[] = "@TUTOR";
inline constexpr char FOLDER_MAT[] = "@MAT";
inline constexpr char FOLDER_CAS[] = "@CAS";
inline constexpr char FOLDER_ALGEBRA[] = "@ALGEBRA";
inline constexpr char FOLDER_LIST[] = "@LIST";
inline constexpr char FOLDER_TEXT[] = "@TEXT";
