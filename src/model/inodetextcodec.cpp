/*
 * Gives the interface's virtual destructor its one out-of-line definition.
 */
#include "model/inodetextcodec.h"

INodeTextCodec::~INodeTextCodec() = default;
