/*
 * Enters each listed component class in the registry by type, with no instance made. A class that
 * must be reachable by name before its first instance needs its own line here.
 */
#include "platform/registration.h"

#include "core/describe.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/ui.h"

namespace stuntway {

void RegisterPlatformClasses() {
    ComponentRegistry::Register<AudioSource>();
    ComponentRegistry::Register<UiRect>();
    ComponentRegistry::Register<Canvas>();
    ComponentRegistry::Register<Image>();
    ComponentRegistry::Register<Text>();
    ComponentRegistry::Register<Button>();
    ComponentRegistry::Register<Slider>();
    ComponentRegistry::Register<Animator>();
    ComponentRegistry::Register<ParticleField>();
}

}  // namespace stuntway
