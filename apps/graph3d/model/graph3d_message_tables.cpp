// The 3D graph's own message texts in its eight tables (English, Spanish, German, French,
// Portuguese, Chinese in code page 936, Italian, and the English texts under the Russian
// language name), rows 0..73. Each row is followed by its text as the user reads it.
#include "apps/graph3d/model/graph3d_message_tables.h"

namespace {

constexpr const char* kEn[G3D_MSG_ROWS] = {
    /*  0 */ "English",                                        // English
    /*  1 */ "English",                                        // English
    /*  2 */ "3D Graph",                                       // 3D Graph
    /*  3 */ "Select Template",                                // Select Template
    /*  4 */ "Line",                                           // Line
    /*  5 */ "Plane",                                          // Plane
    /*  6 */ "Sphere",                                         // Sphere
    /*  7 */ "Cylinder",                                       // Cylinder
    /*  8 */ "Set Parameter",                                  // Set Parameter
    /*  9 */ " grid",                                          //  grid
    /* 10 */ "Angle\xE6G",                                     // Angleθ
    /* 11 */ "Angle\xE5U",                                     // AngleΦ
    /* 12 */ "Zmin",                                           // Zmin
    /* 13 */ "Smin",                                           // Smin
    /* 14 */ "Tmin",                                           // Tmin
    /* 15 */ "[F1]/[F2]:Move cross section",                   // [F1]/[F2]:Move cross section
    /* 16 */ "  3D V-Win Memory",                              //   3D V-Win Memory
    /* 17 */ "3D V-Win[1~6]:",                                 // 3D V-Win[1~6]:
    /* 18 */ "  3D Graph Memory",                              //   3D Graph Memory
    /* 19 */ "3D G-Mem[1~20]:",                                // 3D G-Mem[1~20]:
    /* 20 */ "Radius",                                         // Radius
    /* 21 */ "Zmin",                                           // Zmin
    /* 22 */ "Zmax",                                           // Zmax
    /* 23 */ "Center Point",                                   // Center Point
    /* 24 */ "Cross Section",                                  // Cross Section
    /* 25 */ "CROSS X",                                        // CROSS X
    /* 26 */ "CROSS Y",                                        // CROSS Y
    /* 27 */ "CROSS Z",                                        // CROSS Z
    /* 28 */ "Enter Z-Value   ",                               // Enter Z-Value
    /* 29 */ "                 ",                              // ·················
    /* 30 */ "   Z:",                                          //    Z:
    /* 31 */ "Line through 2 points",                          // Line through 2 points
    /* 32 */ "Plane through 3 points",                         // Plane through 3 points
    /* 33 */ "Through point (X\xE5\xD0,Y\xE5\xD0,Z\xE5\xD0)",  // Through point (X₀,Y₀,Z₀)
    /* 34 */ "Direction vector [a,b,c]",                       // Direction vector [a,b,c]
    /* 35 */ "3D Graph Editor",                                // 3D Graph Editor
    /* 36 */ "Cone",                                           // Cone
    /* 37 */ "Z=",                                             // Z=
    /* 38 */ "Rot X",                                          // Rot X
    /* 39 */ "Rot Y",                                          // Rot Y
    /* 40 */ "X-Axis Rotate",                                  // X-Axis Rotate
    /* 41 */ "Y-Axis Rotate",                                  // Y-Axis Rotate
    /* 42 */ "TRACE",                                          // TRACE
    /* 43 */ "INTSECT",                                        // INTSECT
    /* 44 */ " ",                                              // ·
    /* 45 */ "INFINITE",                                       // INFINITE
    /* 46 */ "INTSECT requires",                               // INTSECT requires
    /* 47 */ "multiple lines",                                 // multiple lines
    /* 48 */ "or planes.",                                     // or planes.
    /* 49 */ "RELATION",                                       // RELATION
    /* 50 */ "INTSECT",                                        // INTSECT
    /* 51 */ " ",                                              // ·
    /* 52 */ "ORTHOGONAL",                                     // ORTHOGONAL
    /* 53 */ " ",                                              // ·
    /* 54 */ "PARALLEL",                                       // PARALLEL
    /* 55 */ " ",                                              // ·
    /* 56 */ "SKEWED",                                         // SKEWED
    /* 57 */ "LINES",                                          // LINES
    /* 58 */ "SAME LINE",                                      // SAME LINE
    /* 59 */ " ",                                              // ·
    /* 60 */ "ON THE",                                         // ON THE
    /* 61 */ "PLANE",                                          // PLANE
    /* 62 */ "SAME PLANE",                                     // SAME PLANE
    /* 63 */ " ",                                              // ·
    /* 64 */ "RELATION requires",                              // RELATION requires
    /* 65 */ "multiple lines",                                 // multiple lines
    /* 66 */ "or planes.",                                     // or planes.
    /* 67 */ "Origin",                                         // Origin
    /* 68 */ "Your OS Version does",                           // Your OS Version does
    /* 69 */ "not support this app.",                          // not support this app.
    /* 70 */ "Upgrade OS to Version",                          // Upgrade OS to Version
    /* 71 */ " 3.10 or higher.",                               //  3.10 or higher.
    /* 72 */ " ",                                              // ·
    /* 73 */ "NOT FOUND",                                      // NOT FOUND
};

constexpr const char* kEs[G3D_MSG_ROWS] = {
    /*  0 */ "Espa\xE6\x12ol",  // Español
    /*  1 */ "Espa\xE6\x12ol",  // Español
                                /*  2 */
    "Gr\xE6\x02"
    "fico 3D",                                  // Gráfico 3D
    /*  3 */ "Elegir plantilla",                // Elegir plantilla
    /*  4 */ "Recta",                           // Recta
    /*  5 */ "Plano",                           // Plano
    /*  6 */ "Esfera",                          // Esfera
    /*  7 */ "Cilindro",                        // Cilindro
    /*  8 */ "Fijar par\xE6\x02metros",         // Fijar parámetros
    /*  9 */ " malla",                          //  malla
    /* 10 */ "\xE5\x02ngulo\xE6G",              // Ánguloθ
    /* 11 */ "\xE5\x02ngulo\xE5U",              // ÁnguloΦ
    /* 12 */ "Zmin",                            // Zmin
    /* 13 */ "Smin",                            // Smin
    /* 14 */ "Tmin",                            // Tmin
    /* 15 */ "[F1]/[F2]:Mover secci\xE6\x14n",  // [F1]/[F2]:Mover sección
    /* 16 */ "  Memoria V-Win 3D",              //   Memoria V-Win 3D
    /* 17 */ "V-Win 3D[1~6]:",                  // V-Win 3D[1~6]:
                                                /* 18 */
    "  Memoria gr\xE6\x02"
    "f. 3D",                                                  //   Memoria gráf. 3D
    /* 19 */ "Mem-G 3D[1~20]:",                               // Mem-G 3D[1~20]:
    /* 20 */ "Radio",                                         // Radio
    /* 21 */ "Zmin",                                          // Zmin
    /* 22 */ "Zmax",                                          // Zmax
    /* 23 */ "Centro",                                        // Centro
    /* 24 */ "Secci\xE6\x14n",                                // Sección
    /* 25 */ "CORTE X",                                       // CORTE X
    /* 26 */ "CORTE Y",                                       // CORTE Y
    /* 27 */ "CORTE Z",                                       // CORTE Z
    /* 28 */ "Valor de Z      ",                              // Valor de Z
    /* 29 */ "                 ",                             // ·················
    /* 30 */ "   Z:",                                         //    Z:
    /* 31 */ "Recta por 2 puntos",                            // Recta por 2 puntos
    /* 32 */ "Plano por 3 puntos",                            // Plano por 3 puntos
    /* 33 */ "Por el punto (X\xE5\xD0,Y\xE5\xD0,Z\xE5\xD0)",  // Por el punto (X₀,Y₀,Z₀)
    /* 34 */ "Vector director [a,b,c]",                       // Vector director [a,b,c]
                                                              /* 35 */
    "Editor gr\xE6\x02"
    "fico 3D",                               // Editor gráfico 3D
    /* 36 */ "Cono",                         // Cono
    /* 37 */ "Z=",                           // Z=
    /* 38 */ "Giro X",                       // Giro X
    /* 39 */ "Giro Y",                       // Giro Y
    /* 40 */ "Giro eje X",                   // Giro eje X
    /* 41 */ "Giro eje Y",                   // Giro eje Y
    /* 42 */ "TRAZO",                        // TRAZO
    /* 43 */ "INTERSEC",                     // INTERSEC
    /* 44 */ " ",                            // ·
    /* 45 */ "INFINITO",                     // INFINITO
    /* 46 */ "INTERSEC requiere",            // INTERSEC requiere
    /* 47 */ "varias rectas",                // varias rectas
    /* 48 */ "o planos.",                    // o planos.
    /* 49 */ "RELACI\xE5\x14N",              // RELACIÓN
    /* 50 */ "INTERSEC",                     // INTERSEC
    /* 51 */ " ",                            // ·
    /* 52 */ "ORTOGONAL",                    // ORTOGONAL
    /* 53 */ " ",                            // ·
    /* 54 */ "PARALELO",                     // PARALELO
    /* 55 */ " ",                            // ·
    /* 56 */ "ALABEADAS",                    // ALABEADAS
    /* 57 */ "RECTAS",                       // RECTAS
    /* 58 */ "MISMA RECTA",                  // MISMA RECTA
    /* 59 */ " ",                            // ·
    /* 60 */ "EN EL",                        // EN EL
    /* 61 */ "PLANO",                        // PLANO
    /* 62 */ "MISMO PLANO",                  // MISMO PLANO
    /* 63 */ " ",                            // ·
    /* 64 */ "RELACI\xE5\x14N requiere",     // RELACIÓN requiere
    /* 65 */ "varias rectas",                // varias rectas
    /* 66 */ "o planos.",                    // o planos.
    /* 67 */ "Origen",                       // Origen
    /* 68 */ "Su versi\xE6\x14n de SO no",   // Su versión de SO no
    /* 69 */ "admite esta aplic.",           // admite esta aplic.
    /* 70 */ "Actualice el SO a la",         // Actualice el SO a la
    /* 71 */ " versi\xE6\x14n 3.10 o sup.",  //  versión 3.10 o sup.
    /* 72 */ " ",                            // ·
    /* 73 */ "NO ENCONTRADO",                // NO ENCONTRADO
};

constexpr const char* kDe[G3D_MSG_ROWS] = {
    /*  0 */ "Deutsch",                                      // Deutsch
    /*  1 */ "Deutsch",                                      // Deutsch
    /*  2 */ "3D-Grafik",                                    // 3D-Grafik
    /*  3 */ "Vorlage w\xE6\x05hlen",                        // Vorlage wählen
    /*  4 */ "Gerade",                                       // Gerade
    /*  5 */ "Ebene",                                        // Ebene
    /*  6 */ "Kugel",                                        // Kugel
    /*  7 */ "Zylinder",                                     // Zylinder
    /*  8 */ "Parameter setzen",                             // Parameter setzen
    /*  9 */ " Gitter",                                      //  Gitter
    /* 10 */ "Winkel\xE6G",                                  // Winkelθ
    /* 11 */ "Winkel\xE5U",                                  // WinkelΦ
    /* 12 */ "Zmin",                                         // Zmin
    /* 13 */ "Smin",                                         // Smin
    /* 14 */ "Tmin",                                         // Tmin
    /* 15 */ "[F1]/[F2]:Schnitt bewegen",                    // [F1]/[F2]:Schnitt bewegen
    /* 16 */ "  3D-V-Win-Speicher",                          //   3D-V-Win-Speicher
    /* 17 */ "3D-V-Win[1~6]:",                               // 3D-V-Win[1~6]:
    /* 18 */ "  3D-Grafikspeicher",                          //   3D-Grafikspeicher
    /* 19 */ "3D-G-Sp.[1~20]:",                              // 3D-G-Sp.[1~20]:
    /* 20 */ "Radius",                                       // Radius
    /* 21 */ "Zmin",                                         // Zmin
    /* 22 */ "Zmax",                                         // Zmax
    /* 23 */ "Mittelpunkt",                                  // Mittelpunkt
    /* 24 */ "Querschnitt",                                  // Querschnitt
    /* 25 */ "SCHNITT X",                                    // SCHNITT X
    /* 26 */ "SCHNITT Y",                                    // SCHNITT Y
    /* 27 */ "SCHNITT Z",                                    // SCHNITT Z
    /* 28 */ "Z-Wert eingeben ",                             // Z-Wert eingeben
    /* 29 */ "                 ",                            // ·················
    /* 30 */ "   Z:",                                        //    Z:
    /* 31 */ "Gerade durch 2 Punkte",                        // Gerade durch 2 Punkte
    /* 32 */ "Ebene durch 3 Punkte",                         // Ebene durch 3 Punkte
    /* 33 */ "Durch Punkt (X\xE5\xD0,Y\xE5\xD0,Z\xE5\xD0)",  // Durch Punkt (X₀,Y₀,Z₀)
    /* 34 */ "Richtungsvektor [a,b,c]",                      // Richtungsvektor [a,b,c]
    /* 35 */ "3D-Grafik-Editor",                             // 3D-Grafik-Editor
    /* 36 */ "Kegel",                                        // Kegel
    /* 37 */ "Z=",                                           // Z=
    /* 38 */ "Drehg. X",                                     // Drehg. X
    /* 39 */ "Drehg. Y",                                     // Drehg. Y
    /* 40 */ "Drehung um X-Achse",                           // Drehung um X-Achse
    /* 41 */ "Drehung um Y-Achse",                           // Drehung um Y-Achse
    /* 42 */ "SPUR",                                         // SPUR
    /* 43 */ "SCHNITT",                                      // SCHNITT
    /* 44 */ " ",                                            // ·
    /* 45 */ "UNENDLICH",                                    // UNENDLICH
    /* 46 */ "SCHNITT ben\xE6\x17tigt",                      // SCHNITT benötigt
    /* 47 */ "mehrere Geraden",                              // mehrere Geraden
    /* 48 */ "oder Ebenen.",                                 // oder Ebenen.
    /* 49 */ "BEZIEHUNG",                                    // BEZIEHUNG
    /* 50 */ "SCHNITT",                                      // SCHNITT
    /* 51 */ " ",                                            // ·
    /* 52 */ "SENKRECHT",                                    // SENKRECHT
    /* 53 */ " ",                                            // ·
    /* 54 */ "PARALLEL",                                     // PARALLEL
    /* 55 */ " ",                                            // ·
    /* 56 */ "WINDSCHIEF",                                   // WINDSCHIEF
    /* 57 */ "GERADEN",                                      // GERADEN
    /* 58 */ "GLEICHE GERADE",                               // GLEICHE GERADE
    /* 59 */ " ",                                            // ·
    /* 60 */ "IN DER",                                       // IN DER
    /* 61 */ "EBENE",                                        // EBENE
    /* 62 */ "GLEICHE EBENE",                                // GLEICHE EBENE
    /* 63 */ " ",                                            // ·
    /* 64 */ "BEZIEHUNG ben\xE6\x17tigt",                    // BEZIEHUNG benötigt
    /* 65 */ "mehrere Geraden",                              // mehrere Geraden
    /* 66 */ "oder Ebenen.",                                 // oder Ebenen.
    /* 67 */ "Ursprung",                                     // Ursprung
    /* 68 */ "Ihre OS-Version",                              // Ihre OS-Version
    /* 69 */ "unterst\xE6\x1Ctzt dies nicht.",               // unterstützt dies nicht.
    /* 70 */ "OS aktualisieren auf",                         // OS aktualisieren auf
    /* 71 */ " Version 3.10 o. h\xE6\x17her",                //  Version 3.10 o. höher
    /* 72 */ " ",                                            // ·
    /* 73 */ "NICHT GEFUNDEN",                               // NICHT GEFUNDEN
};

constexpr const char* kFr[G3D_MSG_ROWS] = {
    /*  0 */
    "Fran\xE6\x08"
    "ais",  // Français
            /*  1 */
    "Fran\xE6\x08"
    "ais",                                                    // Français
    /*  2 */ "Graphe 3D",                                     // Graphe 3D
    /*  3 */ "Choisir un mod\xE6\x09le",                      // Choisir un modèle
    /*  4 */ "Droite",                                        // Droite
    /*  5 */ "Plan",                                          // Plan
    /*  6 */ "Sph\xE6\x09re",                                 // Sphère
    /*  7 */ "Cylindre",                                      // Cylindre
    /*  8 */ "Param\xE6\x09tres",                             // Paramètres
    /*  9 */ " grille",                                       //  grille
    /* 10 */ "Angle \xE6G",                                   // Angle θ
    /* 11 */ "Angle \xE5U",                                   // Angle Φ
    /* 12 */ "Zmin",                                          // Zmin
    /* 13 */ "Smin",                                          // Smin
    /* 14 */ "Tmin",                                          // Tmin
    /* 15 */ "[F1]/[F2]:D\xE6\x0Aplacer la coupe",            // [F1]/[F2]:Déplacer la coupe
    /* 16 */ "  M\xE6\x0Amoire V-Win 3D",                     //   Mémoire V-Win 3D
    /* 17 */ "V-Win 3D[1~6]:",                                // V-Win 3D[1~6]:
    /* 18 */ "  M\xE6\x0Amoire graphe 3D",                    //   Mémoire graphe 3D
    /* 19 */ "M\xE6\x0Am-G 3D[1~20]:",                        // Mém-G 3D[1~20]:
    /* 20 */ "Rayon",                                         // Rayon
    /* 21 */ "Zmin",                                          // Zmin
    /* 22 */ "Zmax",                                          // Zmax
    /* 23 */ "Centre",                                        // Centre
    /* 24 */ "Coupe",                                         // Coupe
    /* 25 */ "COUPE X",                                       // COUPE X
    /* 26 */ "COUPE Y",                                       // COUPE Y
    /* 27 */ "COUPE Z",                                       // COUPE Z
    /* 28 */ "Valeur de Z     ",                              // Valeur de Z
    /* 29 */ "                 ",                             // ·················
    /* 30 */ "   Z:",                                         //    Z:
    /* 31 */ "Droite par 2 points",                           // Droite par 2 points
    /* 32 */ "Plan par 3 points",                             // Plan par 3 points
    /* 33 */ "Par le point (X\xE5\xD0,Y\xE5\xD0,Z\xE5\xD0)",  // Par le point (X₀,Y₀,Z₀)
    /* 34 */ "Vecteur directeur [a,b,c]",                     // Vecteur directeur [a,b,c]
                                                              /* 35 */
    "\xE5\x0A"
    "diteur de graphe 3D",                    // Éditeur de graphe 3D
    /* 36 */ "C\xE6\x15ne",                   // Cône
    /* 37 */ "Z=",                            // Z=
    /* 38 */ "Rotat. X",                      // Rotat. X
    /* 39 */ "Rotat. Y",                      // Rotat. Y
    /* 40 */ "Rotation axe X",                // Rotation axe X
    /* 41 */ "Rotation axe Y",                // Rotation axe Y
    /* 42 */ "TRAC\xE5\x0A",                  // TRACÉ
    /* 43 */ "INTERSEC",                      // INTERSEC
    /* 44 */ " ",                             // ·
    /* 45 */ "INFINI",                        // INFINI
    /* 46 */ "INTERSEC exige",                // INTERSEC exige
    /* 47 */ "plusieurs droites",             // plusieurs droites
    /* 48 */ "ou plans.",                     // ou plans.
    /* 49 */ "POSITION",                      // POSITION
    /* 50 */ "INTERSEC",                      // INTERSEC
    /* 51 */ " ",                             // ·
    /* 52 */ "ORTHOGONAUX",                   // ORTHOGONAUX
    /* 53 */ " ",                             // ·
    /* 54 */ "PARALL\xE5\x09LES",             // PARALLÈLES
    /* 55 */ " ",                             // ·
    /* 56 */ "NON COPLANAIRES",               // NON COPLANAIRES
    /* 57 */ "DROITES",                       // DROITES
    /* 58 */ "M\xE5\x0BME DROITE",            // MÊME DROITE
    /* 59 */ " ",                             // ·
    /* 60 */ "DANS LE",                       // DANS LE
    /* 61 */ "PLAN",                          // PLAN
    /* 62 */ "M\xE5\x0BME PLAN",              // MÊME PLAN
    /* 63 */ " ",                             // ·
    /* 64 */ "POSITION exige",                // POSITION exige
    /* 65 */ "plusieurs droites",             // plusieurs droites
    /* 66 */ "ou plans.",                     // ou plans.
    /* 67 */ "Origine",                       // Origine
    /* 68 */ "Votre version d'OS",            // Votre version d'OS
    /* 69 */ "ne g\xE6\x09re pas l'appli.",   // ne gère pas l'appli.
    /* 70 */ "Mettez l'OS \xE6\x01 jour en",  // Mettez l'OS à jour en
                                              /* 71 */
    " 3.10 ou plus r\xE6\x0A"
    "cent.",                 //  3.10 ou plus récent.
    /* 72 */ " ",            // ·
    /* 73 */ "INTROUVABLE",  // INTROUVABLE
};

constexpr const char* kPt[G3D_MSG_ROWS] = {
    /*  0 */ "Portugu\xE6\x0Bs",  // Português
    /*  1 */ "Portugu\xE6\x0Bs",  // Português
                                  /*  2 */
    "Gr\xE6\x02"
    "fico 3D",                                        // Gráfico 3D
    /*  3 */ "Escolher modelo",                       // Escolher modelo
    /*  4 */ "Reta",                                  // Reta
    /*  5 */ "Plano",                                 // Plano
    /*  6 */ "Esfera",                                // Esfera
    /*  7 */ "Cilindro",                              // Cilindro
    /*  8 */ "Definir par\xE6\x03m.",                 // Definir parâm.
    /*  9 */ " grade",                                //  grade
    /* 10 */ "\xE5\x03ngulo\xE6G",                    // Ânguloθ
    /* 11 */ "\xE5\x03ngulo\xE5U",                    // ÂnguloΦ
    /* 12 */ "Zmin",                                  // Zmin
    /* 13 */ "Smin",                                  // Smin
    /* 14 */ "Tmin",                                  // Tmin
    /* 15 */ "[F1]/[F2]:Mover sec\xE6\x08\xE6\x04o",  // [F1]/[F2]:Mover secção
    /* 16 */ "  Mem\xE6\x14ria V-Win 3D",             //   Memória V-Win 3D
    /* 17 */ "V-Win 3D[1~6]:",                        // V-Win 3D[1~6]:
                                                      /* 18 */
    "  Mem\xE6\x14ria gr\xE6\x02"
    "f. 3D",                                                //   Memória gráf. 3D
    /* 19 */ "Mem-G 3D[1~20]:",                             // Mem-G 3D[1~20]:
    /* 20 */ "Raio",                                        // Raio
    /* 21 */ "Zmin",                                        // Zmin
    /* 22 */ "Zmax",                                        // Zmax
    /* 23 */ "Centro",                                      // Centro
    /* 24 */ "Sec\xE6\x08\xE6\x04o",                        // Secção
    /* 25 */ "CORTE X",                                     // CORTE X
    /* 26 */ "CORTE Y",                                     // CORTE Y
    /* 27 */ "CORTE Z",                                     // CORTE Z
    /* 28 */ "Valor de Z      ",                            // Valor de Z
    /* 29 */ "                 ",                           // ·················
    /* 30 */ "   Z:",                                       //    Z:
    /* 31 */ "Reta por 2 pontos",                           // Reta por 2 pontos
    /* 32 */ "Plano por 3 pontos",                          // Plano por 3 pontos
    /* 33 */ "Pelo ponto (X\xE5\xD0,Y\xE5\xD0,Z\xE5\xD0)",  // Pelo ponto (X₀,Y₀,Z₀)
    /* 34 */ "Vetor diretor [a,b,c]",                       // Vetor diretor [a,b,c]
                                                            /* 35 */
    "Editor gr\xE6\x02"
    "fico 3D",                                // Editor gráfico 3D
    /* 36 */ "Cone",                          // Cone
    /* 37 */ "Z=",                            // Z=
    /* 38 */ "Rota\xE6\x08. X",               // Rotaç. X
    /* 39 */ "Rota\xE6\x08. Y",               // Rotaç. Y
    /* 40 */ "Rota\xE6\x08\xE6\x04o eixo X",  // Rotação eixo X
    /* 41 */ "Rota\xE6\x08\xE6\x04o eixo Y",  // Rotação eixo Y
                                              /* 42 */
    "TRA\xE5\x08"
    "AR",                                     // TRAÇAR
    /* 43 */ "INTERSEC",                      // INTERSEC
    /* 44 */ " ",                             // ·
    /* 45 */ "INFINITO",                      // INFINITO
    /* 46 */ "INTERSEC requer",               // INTERSEC requer
    /* 47 */ "v\xE6\x02rias retas",           // várias retas
    /* 48 */ "ou planos.",                    // ou planos.
    /* 49 */ "RELA\xE5\x08\xE5\x04O",         // RELAÇÃO
    /* 50 */ "INTERSEC",                      // INTERSEC
    /* 51 */ " ",                             // ·
    /* 52 */ "ORTOGONAL",                     // ORTOGONAL
    /* 53 */ " ",                             // ·
    /* 54 */ "PARALELO",                      // PARALELO
    /* 55 */ " ",                             // ·
    /* 56 */ "REVERSAS",                      // REVERSAS
    /* 57 */ "RETAS",                         // RETAS
    /* 58 */ "MESMA RETA",                    // MESMA RETA
    /* 59 */ " ",                             // ·
    /* 60 */ "NO",                            // NO
    /* 61 */ "PLANO",                         // PLANO
    /* 62 */ "MESMO PLANO",                   // MESMO PLANO
    /* 63 */ " ",                             // ·
    /* 64 */ "RELA\xE5\x08\xE5\x04O requer",  // RELAÇÃO requer
    /* 65 */ "v\xE6\x02rias retas",           // várias retas
    /* 66 */ "ou planos.",                    // ou planos.
    /* 67 */ "Origem",                        // Origem
    /* 68 */ "A sua vers\xE6\x04o do SO",     // A sua versão do SO
    /* 69 */ "n\xE6\x04o suporta esta apl.",  // não suporta esta apl.
    /* 70 */ "Atualize o SO para a",          // Atualize o SO para a
    /* 71 */ " vers\xE6\x04o 3.10 ou sup.",   //  versão 3.10 ou sup.
    /* 72 */ " ",                             // ·
    /* 73 */ "N\xE5\x04O ENCONTRADO",         // NÃO ENCONTRADO
};

constexpr const char* kZh[G3D_MSG_ROWS] = {
    /*  0 */ "\xD6\xD0\xCE\xC4",                              // 中文
    /*  1 */ "\xD6\xD0\xCE\xC4",                              // 中文
    /*  2 */ "3D\xCD\xBC\xD0\xCE",                            // 3D图形
    /*  3 */ "\xD1\xA1\xD4\xF1\xC4\xA3\xB0\xE5",              // 选择模板
    /*  4 */ "\xD6\xB1\xCF\xDF",                              // 直线
    /*  5 */ "\xC6\xBD\xC3\xE6",                              // 平面
    /*  6 */ "\xC7\xF2\xC3\xE6",                              // 球面
    /*  7 */ "\xD4\xB2\xD6\xF9",                              // 圆柱
    /*  8 */ "\xC9\xE8\xD6\xC3\xB2\xCE\xCA\xFD",              // 设置参数
    /*  9 */ " \xCD\xF8\xB8\xF1",                             //  网格
    /* 10 */ "\xBD\xC7\xB6\xC8\xA6\xC8",                      // 角度θ
    /* 11 */ "\xBD\xC7\xB6\xC8\xA6\xB5",                      // 角度Φ
    /* 12 */ "Zmin",                                          // Zmin
    /* 13 */ "Smin",                                          // Smin
    /* 14 */ "Tmin",                                          // Tmin
    /* 15 */ "[F1]/[F2]:\xD2\xC6\xB6\xAF\xBD\xD8\xC3\xE6",    // [F1]/[F2]:移动截面
    /* 16 */ "  3D\xCA\xD3\xB4\xB0\xB4\xE6\xB4\xA2\xC6\xF7",  //   3D视窗存储器
    /* 17 */ "3D\xCA\xD3\xB4\xB0[1~6]:",                      // 3D视窗[1~6]:
    /* 18 */ "  3D\xCD\xBC\xD0\xCE\xB4\xE6\xB4\xA2\xC6\xF7",  //   3D图形存储器
    /* 19 */ "3D\xCD\xBC\xD0\xCE\xB4\xE6\xB4\xA2[1~20]:",     // 3D图形存储[1~20]:
    /* 20 */ "\xB0\xEB\xBE\xB6",                              // 半径
    /* 21 */ "Zmin",                                          // Zmin
    /* 22 */ "Zmax",                                          // Zmax
    /* 23 */ "\xD6\xD0\xD0\xC4\xB5\xE3",                      // 中心点
    /* 24 */ "\xBD\xD8\xC3\xE6",                              // 截面
    /* 25 */ "\xBD\xD8\xC3\xE6 X",                            // 截面 X
    /* 26 */ "\xBD\xD8\xC3\xE6 Y",                            // 截面 Y
    /* 27 */ "\xBD\xD8\xC3\xE6 Z",                            // 截面 Z
    /* 28 */ "\xCA\xE4\xC8\xEBZ\xD6\xB5",                     // 输入Z值
    /* 29 */ "                 ",                             // ·················
    /* 30 */ "   Z:",                                         //    Z:
                                                              /* 31 */
    "\xB9\xFD"
    "2\xB5\xE3\xB5\xC4\xD6\xB1\xCF\xDF",  // 过2点的直线
                                          /* 32 */
    "\xB9\xFD"
    "3\xB5\xE3\xB5\xC4\xC6\xBD\xC3\xE6",                                  // 过3点的平面
    /* 33 */ "\xB9\xFD\xB5\xE3",                                          // 过点
    /* 34 */ "\xB7\xBD\xCF\xF2\xCF\xF2\xC1\xBF[a,b,c]",                   // 方向向量[a,b,c]
    /* 35 */ "3D\xCD\xBC\xD0\xCE\xB1\xE0\xBC\xAD\xC6\xF7",                // 3D图形编辑器
    /* 36 */ "\xD4\xB2\xD7\xB6",                                          // 圆锥
    /* 37 */ "Z=",                                                        // Z=
    /* 38 */ "\xC8\xC6X\xD6\xE1",                                         // 绕X轴
    /* 39 */ "\xC8\xC6Y\xD6\xE1",                                         // 绕Y轴
    /* 40 */ "\xC8\xC6X\xD6\xE1\xD0\xFD\xD7\xAA",                         // 绕X轴旋转
    /* 41 */ "\xC8\xC6Y\xD6\xE1\xD0\xFD\xD7\xAA",                         // 绕Y轴旋转
    /* 42 */ "\xB8\xFA\xD7\xD9",                                          // 跟踪
    /* 43 */ "\xBD\xBB\xB5\xE3",                                          // 交点
    /* 44 */ " ",                                                         // ·
    /* 45 */ "\xCE\xDE\xC7\xEE",                                          // 无穷
    /* 46 */ "\xBD\xBB\xB5\xE3\xD0\xE8\xD2\xAA",                          // 交点需要
    /* 47 */ "\xB6\xE0\xCC\xF5\xD6\xB1\xCF\xDF",                          // 多条直线
    /* 48 */ "\xBB\xF2\xC6\xBD\xC3\xE6\xA1\xA3",                          // 或平面。
    /* 49 */ "\xB9\xD8\xCF\xB5",                                          // 关系
    /* 50 */ "\xBD\xBB\xB5\xE3",                                          // 交点
    /* 51 */ " ",                                                         // ·
    /* 52 */ "\xD5\xFD\xBD\xBB",                                          // 正交
    /* 53 */ " ",                                                         // ·
    /* 54 */ "\xC6\xBD\xD0\xD0",                                          // 平行
    /* 55 */ " ",                                                         // ·
    /* 56 */ "\xD2\xEC\xC3\xE6",                                          // 异面
    /* 57 */ "\xD6\xB1\xCF\xDF",                                          // 直线
    /* 58 */ "\xCD\xAC\xD2\xBB\xD6\xB1\xCF\xDF",                          // 同一直线
    /* 59 */ " ",                                                         // ·
    /* 60 */ "\xD4\xDA\xCD\xAC\xD2\xBB",                                  // 在同一
    /* 61 */ "\xC6\xBD\xC3\xE6\xC9\xCF",                                  // 平面上
    /* 62 */ "\xCD\xAC\xD2\xBB\xC6\xBD\xC3\xE6",                          // 同一平面
    /* 63 */ " ",                                                         // ·
    /* 64 */ "\xB9\xD8\xCF\xB5\xD0\xE8\xD2\xAA",                          // 关系需要
    /* 65 */ "\xB6\xE0\xCC\xF5\xD6\xB1\xCF\xDF",                          // 多条直线
    /* 66 */ "\xBB\xF2\xC6\xBD\xC3\xE6\xA1\xA3",                          // 或平面。
    /* 67 */ "\xD4\xAD\xB5\xE3",                                          // 原点
    /* 68 */ "\xC4\xFA\xB5\xC4OS\xB0\xE6\xB1\xBE",                        // 您的OS版本
    /* 69 */ "\xB2\xBB\xD6\xA7\xB3\xD6\xB4\xCB\xD3\xA6\xD3\xC3\xA1\xA3",  // 不支持此应用。
    /* 70 */ "\xC7\xEB\xBD\xABOS\xC9\xFD\xBC\xB6\xB5\xBD",                // 请将OS升级到
    /* 71 */ " 3.10\xBB\xF2\xB8\xFC\xB8\xDF\xB0\xE6\xB1\xBE\xA1\xA3",     //  3.10或更高版本。
    /* 72 */ " ",                                                         // ·
    /* 73 */ "\xCE\xB4\xD5\xD2\xB5\xBD",                                  // 未找到
};

constexpr const char* kIt[G3D_MSG_ROWS] = {
    /*  0 */ "Italiano",                                      // Italiano
    /*  1 */ "Italiano",                                      // Italiano
    /*  2 */ "Grafici 3D",                                    // Grafici 3D
    /*  3 */ "Scegli modello",                                // Scegli modello
    /*  4 */ "Retta",                                         // Retta
    /*  5 */ "Piano",                                         // Piano
    /*  6 */ "Sfera",                                         // Sfera
    /*  7 */ "Cilindro",                                      // Cilindro
    /*  8 */ "Imposta parametri",                             // Imposta parametri
    /*  9 */ " griglia",                                      //  griglia
    /* 10 */ "Angolo\xE6G",                                   // Angoloθ
    /* 11 */ "Angolo\xE5U",                                   // AngoloΦ
    /* 12 */ "Zmin",                                          // Zmin
    /* 13 */ "Smin",                                          // Smin
    /* 14 */ "Tmin",                                          // Tmin
    /* 15 */ "[F1]/[F2]:Sposta la sezione",                   // [F1]/[F2]:Sposta la sezione
    /* 16 */ "  Memoria V-Win 3D",                            //   Memoria V-Win 3D
    /* 17 */ "V-Win 3D[1~6]:",                                // V-Win 3D[1~6]:
    /* 18 */ "  Memoria graf. 3D",                            //   Memoria graf. 3D
    /* 19 */ "Mem-G 3D[1~20]:",                               // Mem-G 3D[1~20]:
    /* 20 */ "Raggio",                                        // Raggio
    /* 21 */ "Zmin",                                          // Zmin
    /* 22 */ "Zmax",                                          // Zmax
    /* 23 */ "Centro",                                        // Centro
    /* 24 */ "Sezione",                                       // Sezione
    /* 25 */ "SEZIONE X",                                     // SEZIONE X
    /* 26 */ "SEZIONE Y",                                     // SEZIONE Y
    /* 27 */ "SEZIONE Z",                                     // SEZIONE Z
    /* 28 */ "Valore di Z     ",                              // Valore di Z
    /* 29 */ "                 ",                             // ·················
    /* 30 */ "   Z:",                                         //    Z:
    /* 31 */ "Retta per 2 punti",                             // Retta per 2 punti
    /* 32 */ "Piano per 3 punti",                             // Piano per 3 punti
    /* 33 */ "Per il punto (X\xE5\xD0,Y\xE5\xD0,Z\xE5\xD0)",  // Per il punto (X₀,Y₀,Z₀)
    /* 34 */ "Vettore direzione [a,b,c]",                     // Vettore direzione [a,b,c]
    /* 35 */ "Editor grafici 3D",                             // Editor grafici 3D
    /* 36 */ "Cono",                                          // Cono
    /* 37 */ "Z=",                                            // Z=
    /* 38 */ "Rotaz. X",                                      // Rotaz. X
    /* 39 */ "Rotaz. Y",                                      // Rotaz. Y
    /* 40 */ "Rotazione asse X",                              // Rotazione asse X
    /* 41 */ "Rotazione asse Y",                              // Rotazione asse Y
    /* 42 */ "TRACCIA",                                       // TRACCIA
    /* 43 */ "INTERSEZ",                                      // INTERSEZ
    /* 44 */ " ",                                             // ·
    /* 45 */ "INFINITO",                                      // INFINITO
    /* 46 */ "INTERSEZ richiede",                             // INTERSEZ richiede
    /* 47 */ "pi\xE6\x19 rette",                              // più rette
    /* 48 */ "o piani.",                                      // o piani.
    /* 49 */ "RELAZIONE",                                     // RELAZIONE
    /* 50 */ "INTERSEZ",                                      // INTERSEZ
    /* 51 */ " ",                                             // ·
    /* 52 */ "ORTOGONALI",                                    // ORTOGONALI
    /* 53 */ " ",                                             // ·
    /* 54 */ "PARALLELE",                                     // PARALLELE
    /* 55 */ " ",                                             // ·
    /* 56 */ "SGHEMBE",                                       // SGHEMBE
    /* 57 */ "RETTE",                                         // RETTE
    /* 58 */ "STESSA RETTA",                                  // STESSA RETTA
    /* 59 */ " ",                                             // ·
    /* 60 */ "NEL",                                           // NEL
    /* 61 */ "PIANO",                                         // PIANO
    /* 62 */ "STESSO PIANO",                                  // STESSO PIANO
    /* 63 */ " ",                                             // ·
    /* 64 */ "RELAZIONE richiede",                            // RELAZIONE richiede
    /* 65 */ "pi\xE6\x19 rette",                              // più rette
    /* 66 */ "o piani.",                                      // o piani.
    /* 67 */ "Origine",                                       // Origine
    /* 68 */ "La versione del SO",                            // La versione del SO
    /* 69 */ "non supporta l'app.",                           // non supporta l'app.
    /* 70 */ "Aggiorna il SO alla",                           // Aggiorna il SO alla
    /* 71 */ " versione 3.10 o sup.",                         //  versione 3.10 o sup.
    /* 72 */ " ",                                             // ·
    /* 73 */ "NON TROVATO",                                   // NON TROVATO
};

constexpr const char* kRu[G3D_MSG_ROWS] = {
    /*  0 */ "Russian",                                        // Russian
    /*  1 */ "Russian",                                        // Russian
    /*  2 */ "3D Graph",                                       // 3D Graph
    /*  3 */ "Select Template",                                // Select Template
    /*  4 */ "Line",                                           // Line
    /*  5 */ "Plane",                                          // Plane
    /*  6 */ "Sphere",                                         // Sphere
    /*  7 */ "Cylinder",                                       // Cylinder
    /*  8 */ "Set Parameter",                                  // Set Parameter
    /*  9 */ " grid",                                          //  grid
    /* 10 */ "Angle\xE6G",                                     // Angleθ
    /* 11 */ "Angle\xE5U",                                     // AngleΦ
    /* 12 */ "Zmin",                                           // Zmin
    /* 13 */ "Smin",                                           // Smin
    /* 14 */ "Tmin",                                           // Tmin
    /* 15 */ "[F1]/[F2]:Move cross section",                   // [F1]/[F2]:Move cross section
    /* 16 */ "  3D V-Win Memory",                              //   3D V-Win Memory
    /* 17 */ "3D V-Win[1~6]:",                                 // 3D V-Win[1~6]:
    /* 18 */ "  3D Graph Memory",                              //   3D Graph Memory
    /* 19 */ "3D G-Mem[1~20]:",                                // 3D G-Mem[1~20]:
    /* 20 */ "Radius",                                         // Radius
    /* 21 */ "Zmin",                                           // Zmin
    /* 22 */ "Zmax",                                           // Zmax
    /* 23 */ "Center Point",                                   // Center Point
    /* 24 */ "Cross Section",                                  // Cross Section
    /* 25 */ "CROSS X",                                        // CROSS X
    /* 26 */ "CROSS Y",                                        // CROSS Y
    /* 27 */ "CROSS Z",                                        // CROSS Z
    /* 28 */ "Enter Z-Value   ",                               // Enter Z-Value
    /* 29 */ "                 ",                              // ·················
    /* 30 */ "   Z:",                                          //    Z:
    /* 31 */ "Line through 2 points",                          // Line through 2 points
    /* 32 */ "Plane through 3 points",                         // Plane through 3 points
    /* 33 */ "Through point (X\xE5\xD0,Y\xE5\xD0,Z\xE5\xD0)",  // Through point (X₀,Y₀,Z₀)
    /* 34 */ "Direction vector [a,b,c]",                       // Direction vector [a,b,c]
    /* 35 */ "3D Graph Editor",                                // 3D Graph Editor
    /* 36 */ "Cone",                                           // Cone
    /* 37 */ "Z=",                                             // Z=
    /* 38 */ "Rot X",                                          // Rot X
    /* 39 */ "Rot Y",                                          // Rot Y
    /* 40 */ "X-Axis Rotate",                                  // X-Axis Rotate
    /* 41 */ "Y-Axis Rotate",                                  // Y-Axis Rotate
    /* 42 */ "TRACE",                                          // TRACE
    /* 43 */ "INTSECT",                                        // INTSECT
    /* 44 */ " ",                                              // ·
    /* 45 */ "INFINITE",                                       // INFINITE
    /* 46 */ "INTSECT requires",                               // INTSECT requires
    /* 47 */ "multiple lines",                                 // multiple lines
    /* 48 */ "or planes.",                                     // or planes.
    /* 49 */ "RELATION",                                       // RELATION
    /* 50 */ "INTSECT",                                        // INTSECT
    /* 51 */ " ",                                              // ·
    /* 52 */ "ORTHOGONAL",                                     // ORTHOGONAL
    /* 53 */ " ",                                              // ·
    /* 54 */ "PARALLEL",                                       // PARALLEL
    /* 55 */ " ",                                              // ·
    /* 56 */ "SKEWED",                                         // SKEWED
    /* 57 */ "LINES",                                          // LINES
    /* 58 */ "SAME LINE",                                      // SAME LINE
    /* 59 */ " ",                                              // ·
    /* 60 */ "ON THE",                                         // ON THE
    /* 61 */ "PLANE",                                          // PLANE
    /* 62 */ "SAME PLANE",                                     // SAME PLANE
    /* 63 */ " ",                                              // ·
    /* 64 */ "RELATION requires",                              // RELATION requires
    /* 65 */ "multiple lines",                                 // multiple lines
    /* 66 */ "or planes.",                                     // or planes.
    /* 67 */ "Origin",                                         // Origin
    /* 68 */ "Your OS Version does",                           // Your OS Version does
    /* 69 */ "not support this app.",                          // not support this app.
    /* 70 */ "Upgrade OS to Version",                          // Upgrade OS to Version
    /* 71 */ " 3.10 or higher.",                               //  3.10 or higher.
    /* 72 */ " ",                                              // ·
    /* 73 */ "NOT FOUND",                                      // NOT FOUND
};

}  // namespace

const char* const* graph3d_message_table(int table) {
    static const char* const* const kTables[G3D_MSG_TABLES] = {kEn, kEs, kDe, kFr,
                                                               kPt, kZh, kIt, kRu};
    return table >= 0 && table < G3D_MSG_TABLES ? kTables[table] : nullptr;
}
