// The entry for Node's import: the CommonJS entry (node.cjs) as ES module
// exports, so that a program that both imports and requires the package
// has one module loaded and one FaultError class.
import circles from "./node.cjs";

export const { init, classify, run, readNumber, runLines, explain, vocabulary, FaultError } = circles;
