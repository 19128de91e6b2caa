// The script engine has no globalThis and no self; some npm code expects them.
var g = Function('return this')();
if (typeof g.globalThis === 'undefined') g.globalThis = g;
if (typeof g.self === 'undefined') g.self = g;
