// Evaluation weights, the constant shape tables and the lookup tables derived
// from them by InitEvalTables. The weights never change at run time, so the
// derived tables are computed once at start-up and read-only afterwards.
#pragma once

// --- Weights ------------------------------------------------------------------
// Scale factors of the piece-square and lookup tables.
const int PstPawn = 10;
const int PstKnight = 10;
const int PstBishop = 10;
const int PstKingMid = -40;
const int PstKingEnd = 40;
const int MobKnight = 20;
const int MobBishop = 60;
const int MobRook = 40;
const int QueenKingTropism = 60;
const int KingShelter = 100;
// Terms used as they stand.
const int PawnDoubled = -10;       // per pawn that is not the rearmost of its file
const int PawnIsolated = -10;      // no own pawn on either neighbouring file
const int PawnBackward = -10;      // behind the rearmost own pawns of both neighbours
const int BishopPair = 50;         // exactly two bishops against not exactly two
const int LazyMargin = 150;        // lazy exit margin around the caller's window
const int PassedPawn = 100;        // times (rank - 1) / 6, rank seen from the pawn's side
const int UnstoppablePawn = 50;    // bare enemy king outside the square of the pawn
const int PassedKingDistance = 5;  // per step from the enemy king to the stop square
const int KnightOutpost = 10;      // knight on an outpost square defended by a pawn
const int BishopTrapped = -50;     // bishop shut in on a7/b8 or g8/h7
const int RookOn7th = 20;          // rook on the 7th rank (2nd for Black)
const int RookOpenFile = 10;       // rook on a file without own pawns

// --- Shape tables (by square, A8 = 0 ... H1 = 63, White's view) ----------------
extern const int PawnShape[64];
extern const int CentreShape[64];
extern const int KingShape[64];
extern const int OutpostSquares[64];

// --- Derived tables, filled by InitEvalTables -----------------------------------
// Piece-square tables, White's view; Black reads them at FLIP(square).
extern int PawnTable[64];
extern int KnightTable[64];
extern int BishopTable[64];
extern int KingMidTable[64];
extern int KingEndTable[64];
extern int KnightMobility[9];   // by number of empty squares a knight attacks
extern int BishopMobility[14];  // by size of the bishop's attack set
extern int RookMobility[15];    // by size of the rook's attack set
extern int QueenTropism[8];     // by distance from the queen to the enemy king
extern int ShelterPenalty[10];  // by king-shelter defect count
// The king terms blended by the opponent's piece units g (0 to 32, the
// units of a full set): g * Mid / 32 + (32 - g) * End / 32 for the square
// tables, g * ShelterPenalty / 32 for the shelter, each product truncated.
const int BLEND_UNITS = 32;
extern int KingBlendTable[BLEND_UNITS + 1][64];
extern int ShelterBlend[BLEND_UNITS + 1][10];
