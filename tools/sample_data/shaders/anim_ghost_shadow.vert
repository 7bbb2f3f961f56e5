!!ARBvp1.0
# Skinned translucent actor in the shadowed pass: unlit, coloured by attribute 4.
# Each vertex is moved by up to four bones; each bone is three rows of program.local, the rows of one
# bone's rotation and translation. Index bytes arrive unnormalized (the bone's number within its
# hardware mesh), weight bytes normalized.
ATTRIB iPos = vertex.attrib[0];
ATTRIB iWeight = vertex.attrib[1];
ATTRIB iNormal = vertex.attrib[2];
ATTRIB iIndex = vertex.attrib[3];
ATTRIB iGlow = vertex.attrib[4];
ATTRIB iTex = vertex.attrib[8];
PARAM mvp[4] = { state.matrix.mvp };
PARAM bones[%d] = { program.local[0..%d] };
PARAM consts = { 0.0, 1.0, 3.0, 0.000001 };
ADDRESS a0;
TEMP idx, pos, nrm, t;
MUL idx, iIndex, consts.z;
ARL a0.x, idx.x;
DP4 t.x, bones[a0.x + 0], iPos;
DP4 t.y, bones[a0.x + 1], iPos;
DP4 t.z, bones[a0.x + 2], iPos;
MUL pos.xyz, t, iWeight.x;
ARL a0.x, idx.y;
DP4 t.x, bones[a0.x + 0], iPos;
DP4 t.y, bones[a0.x + 1], iPos;
DP4 t.z, bones[a0.x + 2], iPos;
MAD pos.xyz, t, iWeight.y, pos;
ARL a0.x, idx.z;
DP4 t.x, bones[a0.x + 0], iPos;
DP4 t.y, bones[a0.x + 1], iPos;
DP4 t.z, bones[a0.x + 2], iPos;
MAD pos.xyz, t, iWeight.z, pos;
ARL a0.x, idx.w;
DP4 t.x, bones[a0.x + 0], iPos;
DP4 t.y, bones[a0.x + 1], iPos;
DP4 t.z, bones[a0.x + 2], iPos;
MAD pos.xyz, t, iWeight.w, pos;
MOV pos.w, consts.y;
DP4 result.position.x, mvp[0], pos;
DP4 result.position.y, mvp[1], pos;
DP4 result.position.z, mvp[2], pos;
DP4 result.position.w, mvp[3], pos;
# The shadow map's coordinates, as eye-linear texture generation would give them.
PARAM mv[4] = { state.matrix.modelview };
TEMP eye;
DP4 eye.x, mv[0], pos;
DP4 eye.y, mv[1], pos;
DP4 eye.z, mv[2], pos;
DP4 eye.w, mv[3], pos;
DP4 result.texcoord[1].x, state.texgen[1].eye.s, eye;
DP4 result.texcoord[1].y, state.texgen[1].eye.t, eye;
DP4 result.texcoord[1].z, state.texgen[1].eye.r, eye;
DP4 result.texcoord[1].w, state.texgen[1].eye.q, eye;
DP4 result.texcoord[2].x, state.texgen[2].eye.s, eye;
DP4 result.texcoord[2].y, state.texgen[2].eye.t, eye;
DP4 result.texcoord[2].z, state.texgen[2].eye.r, eye;
DP4 result.texcoord[2].w, state.texgen[2].eye.q, eye;
TEMP col, flag;
MOV col, consts.y;
# Attribute 4 is the glow colour, or -1 for none: a colour (or a ghost's alpha) modulates the result.
SGE flag.x, iGlow.x, consts.x;
MUL t, col, iGlow;
SUB t, t, col;
MAD result.color, flag.x, t, col;
MOV result.texcoord[0], iTex;
END
