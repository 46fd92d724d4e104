/*
 * Builds the model: creates the writer for `home`, loads the saved session and custom addresses,
 * and starts the admin base at SITE().
 */
#include "account/AppModel.h"

#include "account/BaseStore.h"
#include "account/SessionStore.h"
#include "engine/Settings.h"

AppModel::AppModel(const QString &home, QObject *parent)
    : QObject(parent)
    , m_writer(std::make_unique<Writer>(home))
    , m_session(SessionStore::load())
    , m_adminBase(SITE())
    , m_customBases(BaseStore::load())
{}

AppModel::~AppModel() = default;
