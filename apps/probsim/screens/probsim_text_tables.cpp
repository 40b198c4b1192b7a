// The texts of the probability simulation in its eight languages (see probsim_text.h), each
// entry with its reading. Written as calculator characters; the Chinese table in GB2312.
#include "apps/probsim/screens/probsim_text.h"

namespace {

// English.
constexpr const char* kEnglish[PROB_TEXT_COUNT] = {
    "English",            // 0
    "English",            // 1
    "Probability Sim",    // 2
    "Coin Toss",          // 3
    "Dice Roll",          // 4
    "Marble Grab",        // 5
    "Spinner",            // 6
    "Card Draw",          // 7
    "Random Numbers",     // 8
    "Random Seed",        // 9
    "Seed",               // 10
    "Settings",           // 11
    "Attempts",           // 12
    "Coins",              // 13
    "Dice",               // 14
    "Die Sides",          // 15
    "Marble Types",       // 16
    "Sections",           // 17
    "Decks",              // 18
    "Deck Size",          // 19
    "Numbers Gen",        // 20
    "Range Start",        // 21
    "Range End",          // 22
    "Graph",              // 23
    "Freq",               // 24
    "Prob",               // 25
    "List Lines",         // 26
    "All",                // 27
    "Table Clear",        // 28
    "Replacement",        // 29
    "Repeat",             // 30
    "On",                 // 31
    "Off",                // 32
    "Refresh Freq",       // 33
    "Last",               // 34
    "Side",               // 35
    "Weight",             // 36
    "Prob",               // 37
    "Tails",              // 38
    "Heads",              // 39
    "Section",            // 40
    "Marbles",            // 41
    "Marble",             // 42
    "Freq",               // 43
    "Prob",               // 44
    "Clear Data?",        // 45
    "Simulation data",    // 46
    "is cleared.",        // 47
    "Continue?",          // 48
    "",                   // 49
    "Too Many Attempts",  // 50
    "Max:9999",           // 51
    "No data",            // 52
    "to export.",         // 53
    "",                   // 54
    "Not enough memory",  // 55
    "at target to",       // 56
    "export data.",       // 57
    "Tosses",             // 58
    "Coin",               // 59
    "Cumul Heads",        // 60
    "Total Heads",        // 61
    "Rolls",              // 62
    "Die",                // 63
    "Total",              // 64
    "Grabs",              // 65
    "Marble",             // 66
    "Spins",              // 67
    "Section",            // 68
    "Draws",              // 69
    "Value",              // 70
    "Suit",               // 71
    "Tries",              // 72
    "Result",             // 73
    "Sum",                // 74
    "Toss",               // 75
    "Roll",               // 76
    "Sum",                // 77
    "Grab",               // 78
    "Type",               // 79
    "",                   // 80
    "No More Marbles",    // 81
    "",                   // 82
    "Spin",               // 83
    "Sect",               // 84
    "Draw",               // 85
    "Card",               // 86
    "",                   // 87
    "No More Cards",      // 88
    "",                   // 89
    "Try",                // 90
    "List[1~26]:",        // 91
    "List",               // 92
    "Max. Scale",         // 93
    "Animation",          // 94
    "Attempts",           // 95
};

// Spanish.
constexpr const char* kSpanish[PROB_TEXT_COUNT] = {
    "Spanish",                 // 0
    "Espa\xE6\x12ol",          // 1 Español
    "Sim. Probabilidad",       // 2
    "Lanzar moneda",           // 3
    "Lanzar dados",            // 4
    "Sacar canicas",           // 5
    "Ruleta",                  // 6
    "Sacar cartas",            // 7
    "N\xE6\x1Ameros al azar",  // 8 Números al azar
    "Semilla",                 // 9
    "Semilla",                 // 10
    "Ajustes",                 // 11
    "Intentos",                // 12
    "Monedas",                 // 13
    "Dados",                   // 14
    "Caras dado",              // 15
    "Tipos canica",            // 16
    "Secciones",               // 17
    "Barajas",                 // 18
    "Tam. baraja",             // 19
    "N\xE6\x1Am. gen.",        // 20 Núm. gen.
    "Inicio rango",            // 21
    "Fin rango",               // 22
    "Gr\xE6\x02"
    "fico",                 // 23 Gráfico
    "Frec",                 // 24
    "Prob",                 // 25
    "L\xE6\x0Eneas lista",  // 26 Líneas lista
    "Todo",                 // 27
    "Borrar tabla",         // 28
    "Reposici\xE6\x14n",    // 29 Reposición
    "Repetir",              // 30
    "S\xE6\x0E",            // 31 Sí
    "No",                   // 32
    "Actualizar",           // 33
    "Final",                // 34
    "Lado",                 // 35
    "Peso",                 // 36
    "Prob",                 // 37
    "Cruz",                 // 38
    "Cara",                 // 39
    "Secci\xE6\x14n",       // 40 Sección
    "Canicas",              // 41
    "Canica",               // 42
    "Frec",                 // 43
    "Prob",                 // 44
    "\xE5\x91"
    "Borrar datos?",            // 45 ¿Borrar datos?
    "Datos simulaci\xE6\x14n",  // 46 Datos simulación
    "se borrar\xE6\x02n.",      // 47 se borrarán.
    "\xE5\x91"
    "Continuar?",          // 48 ¿Continuar?
    "",                    // 49
    "Muchos intentos",     // 50
    "M\xE6\x02x:9999",     // 51 Máx:9999
    "No hay datos",        // 52
    "que exportar.",       // 53
    "",                    // 54
    "Falta memoria",       // 55
    "en destino para",     // 56
    "exportar datos.",     // 57
    "Lanzamientos",        // 58
    "Moneda",              // 59
    "Caras acum.",         // 60
    "Caras total",         // 61
    "Tiradas",             // 62
    "Dado",                // 63
    "Total",               // 64
    "Extracciones",        // 65
    "Canica",              // 66
    "Giros",               // 67
    "Secci\xE6\x14n",      // 68 Sección
    "Sacadas",             // 69
    "Valor",               // 70
    "Palo",                // 71
    "Intentos",            // 72
    "Resultado",           // 73
    "Suma",                // 74
    "Lanz",                // 75
    "Tir",                 // 76
    "Suma",                // 77
    "Ext",                 // 78
    "Tipo",                // 79
    "",                    // 80
    "No hay canicas",      // 81
    "",                    // 82
    "Giro",                // 83
    "Secc",                // 84
    "Ext",                 // 85
    "Carta",               // 86
    "",                    // 87
    "No hay cartas",       // 88
    "",                    // 89
    "Int",                 // 90
    "Lista[1~26]:",        // 91
    "Lista",               // 92
    "Escala m\xE6\x02x.",  // 93 Escala máx.
    "Animaci\xE6\x14n",    // 94 Animación
    "Intentos",            // 95
};

// German.
constexpr const char* kGerman[PROB_TEXT_COUNT] = {
    "German",            // 0
    "Deutsch",           // 1
    "Wahrscheinl.-Sim",  // 2
    "M\xE6\x1Cnzwurf",   // 3 Münzwurf
    "W\xE6\x1Crfeln",    // 4 Würfeln
    "Murmelziehen",      // 5
    "Gl\xE6\x1C"
    "cksrad",               // 6 Glücksrad
    "Kartenziehen",         // 7
    "Zufallszahlen",        // 8
    "Startwert",            // 9
    "Startwert",            // 10
    "Einstellungen",        // 11
    "Versuche",             // 12
    "M\xE6\x1Cnzen",        // 13 Münzen
    "W\xE6\x1Crfel",        // 14 Würfel
    "W\xE6\x1Crfelseiten",  // 15 Würfelseiten
    "Murmelarten",          // 16
    "Sektoren",             // 17
    "Kartenspiele",         // 18
    "Spielgr\xE6\x17\xE6\x1F"
    "e",                    // 19 Spielgröße
    "Anz. Zahlen",          // 20
    "Bereich von",          // 21
    "Bereich bis",          // 22
    "Graph",                // 23
    "H\xE6\x05uf",          // 24 Häuf
    "Wkt",                  // 25
    "Listenzeilen",         // 26
    "Alle",                 // 27
    "Tab. l\xE6\x17schen",  // 28 Tab. löschen
    "Zur\xE6\x1C"
    "cklegen",                  // 29 Zurücklegen
    "Wiederholung",             // 30
    "Ein",                      // 31
    "Aus",                      // 32
    "Aktualis.",                // 33
    "Ende",                     // 34
    "Seite",                    // 35
    "Gewicht",                  // 36
    "Wkt",                      // 37
    "Zahl",                     // 38
    "Kopf",                     // 39
    "Sektor",                   // 40
    "Murmeln",                  // 41
    "Murmel",                   // 42
    "H\xE6\x05uf",              // 43 Häuf
    "Wkt",                      // 44
    "Daten l\xE6\x17schen?",    // 45 Daten löschen?
    "Simulationsdaten",         // 46
    "werden gel\xE6\x17scht.",  // 47 werden gelöscht.
    "Fortfahren?",              // 48
    "",                         // 49
    "Zu viele Versuche",        // 50
    "Max:9999",                 // 51
    "Keine Daten",              // 52
    "zum Export.",              // 53
    "",                         // 54
    "Nicht genug Platz",        // 55
    "im Ziel f\xE6\x1Cr den",   // 56 im Ziel für den
    "Datenexport.",             // 57
    "W\xE6\x1Crfe",             // 58 Würfe
    "M\xE6\x1Cnze",             // 59 Münze
    "Kopf kumul.",              // 60
    "Kopf gesamt",              // 61
    "W\xE6\x1Crfe",             // 62 Würfe
    "W\xE6\x1Crfel",            // 63 Würfel
    "Summe",                    // 64
    "Z\xE6\x1Cge",              // 65 Züge
    "Murmel",                   // 66
    "Drehungen",                // 67
    "Sektor",                   // 68
    "Z\xE6\x1Cge",              // 69 Züge
    "Wert",                     // 70
    "Farbe",                    // 71
    "Versuche",                 // 72
    "Ergebnis",                 // 73
    "Summe",                    // 74
    "Wurf",                     // 75
    "Wurf",                     // 76
    "Summe",                    // 77
    "Zug",                      // 78
    "Art",                      // 79
    "",                         // 80
    "Keine Murmeln",            // 81
    "",                         // 82
    "Dreh",                     // 83
    "Sekt",                     // 84
    "Zug",                      // 85
    "Karte",                    // 86
    "",                         // 87
    "Keine Karten mehr",        // 88
    "",                         // 89
    "Vers",                     // 90
    "Liste[1~26]:",             // 91
    "Liste",                    // 92
    "Max. Skala",               // 93
    "Animation",                // 94
    "Versuche",                 // 95
};

// French.
constexpr const char* kFrench[PROB_TEXT_COUNT] = {
    "French",  // 0
    "Fran\xE6\x08"
    "ais",                       // 1 Français
    "Sim. probabilit\xE6\x0As",  // 2 Sim. probabilités
    "Pile ou face",              // 3
    "Lancer de d\xE6\x0As",      // 4 Lancer de dés
    "Tirage de billes",          // 5
    "Roue",                      // 6
    "Tirage de cartes",          // 7
    "Nombres al\xE6\x0A"
    "atoires",          // 8 Nombres aléatoires
    "Graine",           // 9
    "Graine",           // 10
    "R\xE6\x0Aglages",  // 11 Réglages
    "Essais",           // 12
    "Pi\xE6\x09"
    "ces",                              // 13 Pièces
    "D\xE6\x0As",                       // 14 Dés
    "Faces du d\xE6\x0A",               // 15 Faces du dé
    "Types billes",                     // 16
    "Secteurs",                         // 17
    "Jeux",                             // 18
    "Taille jeu",                       // 19
    "Nb g\xE6\x0An\xE6\x0Ar\xE6\x0As",  // 20 Nb générés
    "D\xE6\x0A"
    "but plage",                 // 21 Début plage
    "Fin plage",                 // 22
    "Graphe",                    // 23
    "Fr\xE6\x0Aq",               // 24 Fréq
    "Prob",                      // 25
    "Lignes liste",              // 26
    "Tout",                      // 27
    "Effacer table",             // 28
    "Remise",                    // 29
    "R\xE6\x0Ap\xE6\x0Atition",  // 30 Répétition
    "Oui",                       // 31
    "Non",                       // 32
    "Rafra\xE6\x0F"
    "ch.",                 // 33 Rafraîch.
    "Fin",                 // 34
    "C\xE6\x15t\xE6\x0A",  // 35 Côté
    "Poids",               // 36
    "Prob",                // 37
    "Pile",                // 38
    "Face",                // 39
    "Secteur",             // 40
    "Billes",              // 41
    "Bille",               // 42
    "Fr\xE6\x0Aq",         // 43 Fréq
    "Prob",                // 44
    "Effacer donn\xE6\x0A"
    "es?",  // 45 Effacer données?
    "Donn\xE6\x0A"
    "es simul.",  // 46 Données simul.
    "seront effac\xE6\x0A"
    "es.",            // 47 seront effacées.
    "Continuer?",     // 48
    "",               // 49
    "Trop d'essais",  // 50
    "Max:9999",       // 51
    "Aucune donn\xE6\x0A"
    "e",                       // 52 Aucune donnée
    "\xE6\x01 exporter.",      // 53 à exporter.
    "",                        // 54
    "M\xE6\x0Amoire insuff.",  // 55 Mémoire insuff.
    "\xE6\x01 la cible pour",  // 56 à la cible pour
    "exporter donn\xE6\x0A"
    "es.",      // 57 exporter données.
    "Lancers",  // 58
    "Pi\xE6\x09"
    "ce",               // 59 Pièce
    "Faces cumul.",     // 60
    "Faces total",      // 61
    "Lancers",          // 62
    "D\xE6\x0A",        // 63 Dé
    "Total",            // 64
    "Tirages",          // 65
    "Bille",            // 66
    "Tours",            // 67
    "Secteur",          // 68
    "Tirages",          // 69
    "Valeur",           // 70
    "Couleur",          // 71
    "Essais",           // 72
    "R\xE6\x0Asultat",  // 73 Résultat
    "Somme",            // 74
    "Lanc",             // 75
    "Lanc",             // 76
    "Somme",            // 77
    "Tir",              // 78
    "Type",             // 79
    "",                 // 80
    "Plus de billes",   // 81
    "",                 // 82
    "Tour",             // 83
    "Sect",             // 84
    "Tir",              // 85
    "Carte",            // 86
    "",                 // 87
    "Plus de cartes",   // 88
    "",                 // 89
    "Essai",            // 90
    "Liste[1~26]:",     // 91
    "Liste",            // 92
    "\xE5\x0A"
    "chelle max.",  // 93 Échelle max.
    "Animation",    // 94
    "Essais",       // 95
};

// Portuguese.
constexpr const char* kPortuguese[PROB_TEXT_COUNT] = {
    "Portuguese",        // 0
    "Portugu\xE6\x0Bs",  // 1 Português
    "Sim. Probabilid.",  // 2
    "Lan\xE6\x08"
    "ar moeda",  // 3 Lançar moeda
    "Lan\xE6\x08"
    "ar dados",                          // 4 Lançar dados
    "Tirar bolas",                       // 5
    "Roleta",                            // 6
    "Tirar cartas",                      // 7
    "N\xE6\x1Ameros aleat\xE6\x14rios",  // 8 Números aleatórios
    "Semente",                           // 9
    "Semente",                           // 10
    "Defini\xE6\x08\xE6\x16"
    "es",                   // 11 Definições
    "Tentativas",           // 12
    "Moedas",               // 13
    "Dados",                // 14
    "Faces dado",           // 15
    "Tipos bola",           // 16
    "Setores",              // 17
    "Baralhos",             // 18
    "Tam. baralho",         // 19
    "N\xE6\x1Am. gerados",  // 20 Núm. gerados
    "In\xE6\x0E"
    "cio int.",     // 21 Início int.
    "Fim interv.",  // 22
    "Gr\xE6\x02"
    "fico",                           // 23 Gráfico
    "Freq",                           // 24
    "Prob",                           // 25
    "Linhas lista",                   // 26
    "Tudo",                           // 27
    "Limpar tabela",                  // 28
    "Reposi\xE6\x08\xE6\x04o",        // 29 Reposição
    "Repeti\xE6\x08\xE6\x04o",        // 30 Repetição
    "Ligado",                         // 31
    "Deslig.",                        // 32
    "Atualiza\xE6\x08\xE6\x04o",      // 33 Atualização
    "\xE5\x1Altimo",                  // 34 Último
    "Face",                           // 35
    "Peso",                           // 36
    "Prob",                           // 37
    "Coroa",                          // 38
    "Cara",                           // 39
    "Setor",                          // 40
    "Bolas",                          // 41
    "Bola",                           // 42
    "Freq",                           // 43
    "Prob",                           // 44
    "Apagar dados?",                  // 45
    "Dados simula\xE6\x08\xE6\x04o",  // 46 Dados simulação
    "ser\xE6\x04o apagados.",         // 47 serão apagados.
    "Continuar?",                     // 48
    "",                               // 49
    "Demasiadas tent.",               // 50
    "M\xE6\x02x:9999",                // 51 Máx:9999
    "Sem dados",                      // 52
    "para exportar.",                 // 53
    "",                               // 54
    "Mem\xE6\x14ria insufic.",        // 55 Memória insufic.
    "no destino para",                // 56
    "exportar dados.",                // 57
    "Lan\xE6\x08"
    "amentos",      // 58 Lançamentos
    "Moeda",        // 59
    "Caras acum.",  // 60
    "Caras total",  // 61
    "Lan\xE6\x08"
    "amentos",                 // 62 Lançamentos
    "Dado",                    // 63
    "Total",                   // 64
    "Tiragens",                // 65
    "Bola",                    // 66
    "Giros",                   // 67
    "Setor",                   // 68
    "Tiragens",                // 69
    "Valor",                   // 70
    "Naipe",                   // 71
    "Tentativas",              // 72
    "Resultado",               // 73
    "Soma",                    // 74
    "Lan\xE6\x08",             // 75 Lanç
    "Lan\xE6\x08",             // 76 Lanç
    "Soma",                    // 77
    "Tir",                     // 78
    "Tipo",                    // 79
    "",                        // 80
    "Sem mais bolas",          // 81
    "",                        // 82
    "Giro",                    // 83
    "Set",                     // 84
    "Tir",                     // 85
    "Carta",                   // 86
    "",                        // 87
    "Sem mais cartas",         // 88
    "",                        // 89
    "Tent",                    // 90
    "Lista[1~26]:",            // 91
    "Lista",                   // 92
    "Escala m\xE6\x02x.",      // 93 Escala máx.
    "Anima\xE6\x08\xE6\x04o",  // 94 Animação
    "Tentativas",              // 95
};

// Chinese (GB2312).
constexpr const char* kChinese[PROB_TEXT_COUNT] = {
    "Chinese",                                            // 0
    "\xD6\xD0\xCE\xC4",                                   // 1 中文
    "\xB8\xC5\xC2\xCA\xC4\xA3\xC4\xE2",                   // 2 概率模拟
    "\xD6\xC0\xD3\xB2\xB1\xD2",                           // 3 掷硬币
    "\xD6\xC0\xF7\xBB\xD7\xD3",                           // 4 掷骰子
    "\xC3\xFE\xB5\xAF\xD6\xE9",                           // 5 摸弹珠
    "\xD7\xAA\xC5\xCC",                                   // 6 转盘
    "\xB3\xE9\xC5\xC6",                                   // 7 抽牌
    "\xCB\xE6\xBB\xFA\xCA\xFD",                           // 8 随机数
    "\xCB\xE6\xBB\xFA\xD6\xD6\xD7\xD3",                   // 9 随机种子
    "\xD6\xD6\xD7\xD3",                                   // 10 种子
    "\xC9\xE8\xD6\xC3",                                   // 11 设置
    "\xCA\xD4\xD1\xE9\xB4\xCE\xCA\xFD",                   // 12 试验次数
    "\xD3\xB2\xB1\xD2\xCA\xFD",                           // 13 硬币数
    "\xF7\xBB\xD7\xD3\xCA\xFD",                           // 14 骰子数
    "\xF7\xBB\xD7\xD3\xC3\xE6\xCA\xFD",                   // 15 骰子面数
    "\xB5\xAF\xD6\xE9\xD6\xD6\xC0\xE0",                   // 16 弹珠种类
    "\xC9\xC8\xC7\xF8\xCA\xFD",                           // 17 扇区数
    "\xC5\xC6\xB8\xB1\xCA\xFD",                           // 18 牌副数
    "\xC3\xBF\xB8\xB1\xD5\xC5\xCA\xFD",                   // 19 每副张数
    "\xC9\xFA\xB3\xC9\xB8\xF6\xCA\xFD",                   // 20 生成个数
    "\xB7\xB6\xCE\xA7\xC6\xF0\xB5\xE3",                   // 21 范围起点
    "\xB7\xB6\xCE\xA7\xD6\xD5\xB5\xE3",                   // 22 范围终点
    "\xCD\xBC\xD0\xCE",                                   // 23 图形
    "\xC6\xB5\xCA\xFD",                                   // 24 频数
    "\xB8\xC5\xC2\xCA",                                   // 25 概率
    "\xC1\xD0\xB1\xED\xD0\xD0",                           // 26 列表行
    "\xC8\xAB\xB2\xBF",                                   // 27 全部
    "\xC7\xE5\xB3\xFD\xB1\xED\xB8\xF1",                   // 28 清除表格
    "\xB7\xC5\xBB\xD8",                                   // 29 放回
    "\xD6\xD8\xB8\xB4",                                   // 30 重复
    "\xBF\xAA",                                           // 31 开
    "\xB9\xD8",                                           // 32 关
    "\xCB\xA2\xD0\xC2\xC6\xB5\xC2\xCA",                   // 33 刷新频率
    "\xD7\xEE\xBA\xF3",                                   // 34 最后
    "\xC3\xE6",                                           // 35 面
    "\xC8\xA8\xD6\xD8",                                   // 36 权重
    "\xB8\xC5\xC2\xCA",                                   // 37 概率
    "\xB7\xB4\xC3\xE6",                                   // 38 反面
    "\xD5\xFD\xC3\xE6",                                   // 39 正面
    "\xC9\xC8\xC7\xF8",                                   // 40 扇区
    "\xB5\xAF\xD6\xE9",                                   // 41 弹珠
    "\xB5\xAF\xD6\xE9",                                   // 42 弹珠
    "\xC6\xB5\xCA\xFD",                                   // 43 频数
    "\xB8\xC5\xC2\xCA",                                   // 44 概率
    "\xC7\xE5\xB3\xFD\xCA\xFD\xBE\xDD?",                  // 45 清除数据?
    "\xC4\xA3\xC4\xE2\xCA\xFD\xBE\xDD",                   // 46 模拟数据
    "\xBD\xAB\xB1\xBB\xC7\xE5\xB3\xFD\xA1\xA3",           // 47 将被清除。
    "\xBC\xCC\xD0\xF8?",                                  // 48 继续?
    "",                                                   // 49
    "\xCA\xD4\xD1\xE9\xB4\xCE\xCA\xFD\xB9\xFD\xB6\xE0",   // 50 试验次数过多
    "Max:9999",                                           // 51
    "\xCE\xDE\xCA\xFD\xBE\xDD",                           // 52 无数据
    "\xBF\xC9\xB5\xBC\xB3\xF6\xA1\xA3",                   // 53 可导出。
    "",                                                   // 54
    "\xC4\xBF\xB1\xEA\xC4\xDA\xB4\xE6\xB2\xBB\xD7\xE3,",  // 55 目标内存不足,
    "\xCE\xDE\xB7\xA8",                                   // 56 无法
    "\xB5\xBC\xB3\xF6\xCA\xFD\xBE\xDD\xA1\xA3",           // 57 导出数据。
    "\xCD\xB6\xD6\xC0",                                   // 58 投掷
    "\xD3\xB2\xB1\xD2",                                   // 59 硬币
    "\xC0\xDB\xBC\xC6\xD5\xFD\xC3\xE6",                   // 60 累计正面
    "\xD5\xFD\xC3\xE6\xBA\xCF\xBC\xC6",                   // 61 正面合计
    "\xD6\xC0\xF7\xBB",                                   // 62 掷骰
    "\xF7\xBB\xD7\xD3",                                   // 63 骰子
    "\xBA\xCF\xBC\xC6",                                   // 64 合计
    "\xC3\xFE\xC8\xA1",                                   // 65 摸取
    "\xB5\xAF\xD6\xE9",                                   // 66 弹珠
    "\xD0\xFD\xD7\xAA",                                   // 67 旋转
    "\xC9\xC8\xC7\xF8",                                   // 68 扇区
    "\xB3\xE9\xC8\xA1",                                   // 69 抽取
    "\xB5\xE3\xCA\xFD",                                   // 70 点数
    "\xBB\xA8\xC9\xAB",                                   // 71 花色
    "\xCA\xD4\xD1\xE9",                                   // 72 试验
    "\xBD\xE1\xB9\xFB",                                   // 73 结果
    "\xBA\xCD",                                           // 74 和
    "\xB4\xCE",                                           // 75 次
    "\xB4\xCE",                                           // 76 次
    "\xBA\xCD",                                           // 77 和
    "\xB4\xCE",                                           // 78 次
    "\xD6\xD6\xC0\xE0",                                   // 79 种类
    "",                                                   // 80
    "\xB5\xAF\xD6\xE9\xD2\xD1\xC3\xFE\xCD\xEA",           // 81 弹珠已摸完
    "",                                                   // 82
    "\xB4\xCE",                                           // 83 次
    "\xC9\xC8\xC7\xF8",                                   // 84 扇区
    "\xB4\xCE",                                           // 85 次
    "\xC5\xC6",                                           // 86 牌
    "",                                                   // 87
    "\xC5\xC6\xD2\xD1\xB3\xE9\xCD\xEA",                   // 88 牌已抽完
    "",                                                   // 89
    "\xB4\xCE",                                           // 90 次
    "\xC1\xD0\xB1\xED[1~26]:",                            // 91 列表[1~26]:
    "\xC1\xD0\xB1\xED",                                   // 92 列表
    "\xD7\xEE\xB4\xF3\xBF\xCC\xB6\xC8",                   // 93 最大刻度
    "\xB6\xAF\xBB\xAD",                                   // 94 动画
    "\xCA\xD4\xD1\xE9\xB4\xCE\xCA\xFD",                   // 95 试验次数
};

// Italian.
constexpr const char* kItalian[PROB_TEXT_COUNT] = {
    "Italian",                  // 0
    "Italiano",                 // 1
    "Sim. Probabilit\xE6\x01",  // 2 Sim. Probabilità
    "Lancio moneta",            // 3
    "Lancio dadi",              // 4
    "Estrai biglie",            // 5
    "Ruota",                    // 6
    "Estrai carte",             // 7
    "Numeri casuali",           // 8
    "Seme",                     // 9
    "Seme",                     // 10
    "Impostazioni",             // 11
    "Tentativi",                // 12
    "Monete",                   // 13
    "Dadi",                     // 14
    "Facce dado",               // 15
    "Tipi biglie",              // 16
    "Settori",                  // 17
    "Mazzi",                    // 18
    "Dim. mazzo",               // 19
    "Num. gen.",                // 20
    "Inizio int.",              // 21
    "Fine int.",                // 22
    "Grafico",                  // 23
    "Freq",                     // 24
    "Prob",                     // 25
    "Righe lista",              // 26
    "Tutto",                    // 27
    "Cancella tab.",            // 28
    "Reinserim.",               // 29
    "Ripetizione",              // 30
    "On",                       // 31
    "Off",                      // 32
    "Aggiornam.",               // 33
    "Ultimo",                   // 34
    "Lato",                     // 35
    "Peso",                     // 36
    "Prob",                     // 37
    "Croce",                    // 38
    "Testa",                    // 39
    "Settore",                  // 40
    "Biglie",                   // 41
    "Biglia",                   // 42
    "Freq",                     // 43
    "Prob",                     // 44
    "Cancellare dati?",         // 45
    "Dati simulazione",         // 46
    "verranno persi.",          // 47
    "Continuare?",              // 48
    "",                         // 49
    "Troppi tentativi",         // 50
    "Max:9999",                 // 51
    "Nessun dato",              // 52
    "da esportare.",            // 53
    "",                         // 54
    "Memoria insuff.",          // 55
    "a destinazione",           // 56
    "per esportare.",           // 57
    "Lanci",                    // 58
    "Moneta",                   // 59
    "Teste cumul.",             // 60
    "Teste totali",             // 61
    "Lanci",                    // 62
    "Dado",                     // 63
    "Totale",                   // 64
    "Estrazioni",               // 65
    "Biglia",                   // 66
    "Giri",                     // 67
    "Settore",                  // 68
    "Estrazioni",               // 69
    "Valore",                   // 70
    "Seme",                     // 71
    "Tentativi",                // 72
    "Risultato",                // 73
    "Somma",                    // 74
    "Lanc",                     // 75
    "Lanc",                     // 76
    "Somma",                    // 77
    "Estr",                     // 78
    "Tipo",                     // 79
    "",                         // 80
    "Biglie finite",            // 81
    "",                         // 82
    "Giro",                     // 83
    "Sett",                     // 84
    "Estr",                     // 85
    "Carta",                    // 86
    "",                         // 87
    "Carte finite",             // 88
    "",                         // 89
    "Tent",                     // 90
    "Lista[1~26]:",             // 91
    "Lista",                    // 92
    "Scala max.",               // 93
    "Animazione",               // 94
    "Tentativi",                // 95
};

// Russian (the calculator's Cyrillic letters).
constexpr const char* kRussian[PROB_TEXT_COUNT] = {
    "Russian",                                                   // 0
    "\xE5\x70\xE6\x73\xE6\x71\xE6\x71\xE6\x6A\xE6\x68\xE6\x69",  // 1 Русский
    "\xE5\x62\xE6\x65\xE6\x70\xE6\x6E\xE6\x80\xE6\x72\xE6\x6D\xE6\x6E\xE6\x71\xE6\x72\xE6\x68",  // 2 Вероятности
    "\xE5\x61\xE6\x70\xE6\x6E\xE6\x71\xE6\x6E\xE6\x6A "
    "\xE6\x6C\xE6\x6E\xE6\x6D\xE6\x65\xE6\x72\xE6\x7B",  // 3 Бросок монеты
    "\xE5\x61\xE6\x70\xE6\x6E\xE6\x71\xE6\x6E\xE6\x6A "
    "\xE6\x6A\xE6\x73\xE6\x61\xE6\x68\xE6\x6A\xE6\x60",  // 4 Бросок кубика
    "\xE5\x62\xE6\x7B\xE6\x61\xE6\x6E\xE6\x70 \xE6\x78\xE6\x60\xE6\x70\xE6\x68\xE6\x6A\xE6\x60",  // 5 Выбор шарика
    "\xE5\x70\xE6\x73\xE6\x6B\xE6\x65\xE6\x72\xE6\x6A\xE6\x60",  // 6 Рулетка
    "\xE5\x62\xE6\x7B\xE6\x61\xE6\x6E\xE6\x70 \xE6\x6A\xE6\x60\xE6\x70\xE6\x72\xE6\x7B",  // 7 Выбор
                                                                                          // карты
    "\xE5\x71\xE6\x6B\xE6\x73\xE6\x77\xE6\x60\xE6\x69\xE6\x6D\xE6\x7B\xE6\x65 "
    "\xE6\x77\xE6\x68\xE6\x71\xE6\x6B\xE6\x60",  // 8 Случайные числа
    "\xE5\x6D\xE6\x60\xE6\x77. \xE6\x77\xE6\x68\xE6\x71\xE6\x6B\xE6\x6E",  // 9 Нач. число
    "\xE5\x6D\xE6\x60\xE6\x77. \xE6\x77\xE6\x68\xE6\x71\xE6\x6B\xE6\x6E",  // 10 Нач. число
    "\xE5\x6D\xE6\x60\xE6\x71\xE6\x72\xE6\x70\xE6\x6E\xE6\x69\xE6\x6A\xE6\x68",  // 11 Настройки
    "\xE5\x6F\xE6\x6E\xE6\x6F\xE6\x7B\xE6\x72\xE6\x6A\xE6\x68",  // 12 Попытки
    "\xE5\x6C\xE6\x6E\xE6\x6D\xE6\x65\xE6\x72\xE6\x7B",          // 13 Монеты
    "\xE5\x6A\xE6\x73\xE6\x61\xE6\x68\xE6\x6A\xE6\x68",          // 14 Кубики
    "\xE5\x63\xE6\x70\xE6\x60\xE6\x6D\xE6\x65\xE6\x69",          // 15 Граней
    "\xE5\x72\xE6\x68\xE6\x6F\xE6\x7B \xE6\x78\xE6\x60\xE6\x70\xE6\x68\xE6\x6A\xE6\x6E\xE6\x62",  // 16 Типы шариков
    "\xE5\x71\xE6\x65\xE6\x6A\xE6\x72\xE6\x6E\xE6\x70\xE6\x7B",  // 17 Секторы
    "\xE5\x6A\xE6\x6E\xE6\x6B\xE6\x6E\xE6\x64\xE6\x7B",          // 18 Колоды
    "\xE5\x70\xE6\x60\xE6\x67\xE6\x6C\xE6\x65\xE6\x70 \xE6\x6A\xE6\x6E\xE6\x6B.",  // 19 Размер кол.
    "\xE5\x6A\xE6\x6E\xE6\x6B-\xE6\x62\xE6\x6E \xE6\x77\xE6\x68\xE6\x71\xE6\x65\xE6\x6B",  // 20
                                                                                           // Кол-во
                                                                                           // чисел
    "\xE5\x6D\xE6\x60\xE6\x77\xE6\x60\xE6\x6B\xE6\x6E",                  // 21 Начало
    "\xE5\x6A\xE6\x6E\xE6\x6D\xE6\x65\xE6\x76",                          // 22 Конец
    "\xE5\x63\xE6\x70\xE6\x60\xE6\x74\xE6\x68\xE6\x6A",                  // 23 График
    "\xE5\x77\xE6\x60\xE6\x71\xE6\x72",                                  // 24 Част
    "\xE5\x62\xE6\x65\xE6\x70",                                          // 25 Вер
    "\xE5\x71\xE6\x72\xE6\x70\xE6\x6E\xE6\x6A\xE6\x68",                  // 26 Строки
    "\xE5\x62\xE6\x71\xE6\x65",                                          // 27 Все
    "\xE5\x6E\xE6\x77\xE6\x68\xE6\x71\xE6\x72\xE6\x68\xE6\x72\xE6\x7C",  // 28 Очистить
    "\xE5\x62\xE6\x6E\xE6\x67\xE6\x62\xE6\x70\xE6\x60\xE6\x72",          // 29 Возврат
    "\xE5\x6F\xE6\x6E\xE6\x62\xE6\x72\xE6\x6E\xE6\x70",                  // 30 Повтор
    "\xE5\x62\xE6\x6A\xE6\x6B",                                          // 31 Вкл
    "\xE5\x62\xE6\x7B\xE6\x6A\xE6\x6B",                                  // 32 Выкл
    "\xE5\x6E\xE6\x61\xE6\x6D\xE6\x6E\xE6\x62\xE6\x6B\xE6\x65\xE6\x6D\xE6\x68\xE6\x65",  // 33
                                                                                         // Обновление
    "\xE5\x6A\xE6\x6E\xE6\x6D\xE6\x65\xE6\x76",                           // 34 Конец
    "\xE5\x63\xE6\x70\xE6\x60\xE6\x6D\xE6\x7C",                           // 35 Грань
    "\xE5\x62\xE6\x65\xE6\x71",                                           // 36 Вес
    "\xE5\x62\xE6\x65\xE6\x70",                                           // 37 Вер
    "\xE5\x70\xE6\x65\xE6\x78\xE6\x6A\xE6\x60",                           // 38 Решка
    "\xE5\x6E\xE6\x70\xE6\x81\xE6\x6B",                                   // 39 Орёл
    "\xE5\x71\xE6\x65\xE6\x6A\xE6\x72\xE6\x6E\xE6\x70",                   // 40 Сектор
    "\xE5\x78\xE6\x60\xE6\x70\xE6\x68\xE6\x6A\xE6\x68",                   // 41 Шарики
    "\xE5\x78\xE6\x60\xE6\x70\xE6\x68\xE6\x6A",                           // 42 Шарик
    "\xE5\x77\xE6\x60\xE6\x71\xE6\x72",                                   // 43 Част
    "\xE5\x62\xE6\x65\xE6\x70",                                           // 44 Вер
    "\xE5\x6E\xE6\x77\xE6\x68\xE6\x71\xE6\x72\xE6\x68\xE6\x72\xE6\x7C?",  // 45 Очистить?
    "\xE5\x64\xE6\x60\xE6\x6D\xE6\x6D\xE6\x7B\xE6\x65 "
    "\xE6\x6C\xE6\x6E\xE6\x64\xE6\x65\xE6\x6B\xE6\x68",  // 46 Данные модели
    "\xE6\x61\xE6\x73\xE6\x64\xE6\x73\xE6\x72 "
    "\xE6\x73\xE6\x64\xE6\x60\xE6\x6B\xE6\x65\xE6\x6D\xE6\x7B.",  // 47 будут удалены.
    "\xE5\x6F\xE6\x70\xE6\x6E\xE6\x64\xE6\x6E\xE6\x6B\xE6\x66\xE6\x68\xE6\x72\xE6\x7C?",  // 48
                                                                                          // Продолжить?
    "",  // 49
    "\xE5\x6C\xE6\x6D\xE6\x6E\xE6\x63\xE6\x6E "
    "\xE6\x6F\xE6\x6E\xE6\x6F\xE6\x7B\xE6\x72\xE6\x6E\xE6\x6A",  // 50 Много попыток
    "\xE5\x6C\xE6\x60\xE6\x6A\xE6\x71:9999",                     // 51 Макс:9999
    "\xE5\x6D\xE6\x65\xE6\x72 \xE6\x64\xE6\x60\xE6\x6D\xE6\x6D\xE6\x7B\xE6\x75",  // 52 Нет данных
    "\xE6\x64\xE6\x6B\xE6\x80 \xE6\x7D\xE6\x6A\xE6\x71\xE6\x6F\xE6\x6E\xE6\x70\xE6\x72\xE6\x60.",  // 53 для экспорта.
    "",                                                                                   // 54
    "\xE5\x6C\xE6\x60\xE6\x6B\xE6\x6E \xE6\x6F\xE6\x60\xE6\x6C\xE6\x80\xE6\x72\xE6\x68",  // 55 Мало
                                                                                          // памяти
    "\xE6\x62 \xE6\x76\xE6\x65\xE6\x6B\xE6\x68 \xE6\x64\xE6\x6B\xE6\x80",  // 56 в цели для
    "\xE6\x7D\xE6\x6A\xE6\x71\xE6\x6F\xE6\x6E\xE6\x70\xE6\x72\xE6\x60.",   // 57 экспорта.
    "\xE5\x61\xE6\x70\xE6\x6E\xE6\x71\xE6\x6A\xE6\x68",                    // 58 Броски
    "\xE5\x6C\xE6\x6E\xE6\x6D\xE6\x65\xE6\x72\xE6\x60",                    // 59 Монета
    "\xE5\x6E\xE6\x70\xE6\x6B\xE6\x7B \xE6\x6D\xE6\x60\xE6\x6A\xE6\x6E\xE6\x6F.",  // 60 Орлы накоп.
    "\xE5\x6E\xE6\x70\xE6\x6B\xE6\x7B \xE6\x62\xE6\x71\xE6\x65\xE6\x63\xE6\x6E",  // 61 Орлы всего
    "\xE5\x61\xE6\x70\xE6\x6E\xE6\x71\xE6\x6A\xE6\x68",                           // 62 Броски
    "\xE5\x6A\xE6\x73\xE6\x61\xE6\x68\xE6\x6A",                                   // 63 Кубик
    "\xE5\x71\xE6\x73\xE6\x6C\xE6\x6C\xE6\x60",                                   // 64 Сумма
    "\xE5\x62\xE6\x7B\xE6\x61\xE6\x6E\xE6\x70\xE6\x6A\xE6\x68",          // 65 Выборки
    "\xE5\x78\xE6\x60\xE6\x70\xE6\x68\xE6\x6A",                          // 66 Шарик
    "\xE5\x62\xE6\x70\xE6\x60\xE6\x79\xE6\x65\xE6\x6D\xE6\x68\xE6\x80",  // 67 Вращения
    "\xE5\x71\xE6\x65\xE6\x6A\xE6\x72\xE6\x6E\xE6\x70",                  // 68 Сектор
    "\xE5\x62\xE6\x7B\xE6\x61\xE6\x6E\xE6\x70\xE6\x6A\xE6\x68",          // 69 Выборки
    "\xE5\x67\xE6\x6D\xE6\x60\xE6\x77\xE6\x65\xE6\x6D\xE6\x68\xE6\x65",  // 70 Значение
    "\xE5\x6C\xE6\x60\xE6\x71\xE6\x72\xE6\x7C",                          // 71 Масть
    "\xE5\x6F\xE6\x6E\xE6\x6F\xE6\x7B\xE6\x72\xE6\x6A\xE6\x68",          // 72 Попытки
    "\xE5\x70\xE6\x65\xE6\x67\xE6\x73\xE6\x6B\xE6\x7C\xE6\x72\xE6\x60\xE6\x72",  // 73 Результат
    "\xE5\x71\xE6\x73\xE6\x6C\xE6\x6C\xE6\x60",                                  // 74 Сумма
    "\xE5\x61\xE6\x70\xE6\x6E\xE6\x71",                                          // 75 Брос
    "\xE5\x61\xE6\x70\xE6\x6E\xE6\x71",                                          // 76 Брос
    "\xE5\x71\xE6\x73\xE6\x6C\xE6\x6C\xE6\x60",                                  // 77 Сумма
    "\xE5\x62\xE6\x7B\xE6\x61",                                                  // 78 Выб
    "\xE5\x72\xE6\x68\xE6\x6F",                                                  // 79 Тип
    "",                                                                          // 80
    "\xE5\x78\xE6\x60\xE6\x70\xE6\x68\xE6\x6A\xE6\x68 "
    "\xE6\x6A\xE6\x6E\xE6\x6D\xE6\x77\xE6\x68\xE6\x6B\xE6\x68\xE6\x71\xE6\x7C",  // 81 Шарики
                                                                                 // кончились
    "",                                          // 82
    "\xE5\x62\xE6\x70\xE6\x60\xE6\x79",          // 83 Вращ
    "\xE5\x71\xE6\x65\xE6\x6A\xE6\x72",          // 84 Сект
    "\xE5\x62\xE6\x7B\xE6\x61",                  // 85 Выб
    "\xE5\x6A\xE6\x60\xE6\x70\xE6\x72\xE6\x60",  // 86 Карта
    "",                                          // 87
    "\xE5\x6A\xE6\x60\xE6\x70\xE6\x72\xE6\x7B "
    "\xE6\x6A\xE6\x6E\xE6\x6D\xE6\x77\xE6\x68\xE6\x6B\xE6\x68\xE6\x71\xE6\x7C",  // 88 Карты
                                                                                 // кончились
    "",                                                         // 89
    "\xE5\x6F\xE6\x6E\xE6\x6F",                                 // 90 Поп
    "\xE5\x71\xE6\x6F\xE6\x68\xE6\x71\xE6\x6E\xE6\x6A[1~26]:",  // 91 Список[1~26]:
    "\xE5\x71\xE6\x6F\xE6\x68\xE6\x71\xE6\x6E\xE6\x6A",         // 92 Список
    "\xE5\x6C\xE6\x60\xE6\x6A\xE6\x71. \xE6\x78\xE6\x6A\xE6\x60\xE6\x6B\xE6\x60",  // 93 Макс. шкала
    "\xE5\x60\xE6\x6D\xE6\x68\xE6\x6C\xE6\x60\xE6\x76\xE6\x68\xE6\x80",  // 94 Анимация
    "\xE5\x6F\xE6\x6E\xE6\x6F\xE6\x7B\xE6\x72\xE6\x6A\xE6\x68",          // 95 Попытки
};

}  // namespace

const char* const* probsim_text_table(ProbTextTable table) {
    static const char* const* const tables[PROB_TEXT_TABLES] = {
        kEnglish, kSpanish, kGerman, kFrench, kPortuguese, kChinese, kItalian, kRussian};
    return tables[table];
}
