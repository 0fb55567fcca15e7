/*
 * Builds the quit exception, passing its class name to CNaloException.
 */
#include "KovoQuitException.h"

CKovoQuitException::CKovoQuitException() : CNaloException("CKovoQuitException") {}
