-- Reopens the session new-session.lua saved and checks that Ardour's controls come back holding
-- the preset it last loaded (or the defaults) and what they showed before saving, and the
-- amount's automation still playing.
--
--   ardour7-lua reopen-session.lua LUA_DIR JOB_FILE
local lua_dir, job_file = arg[1], arg[2]
local job = dofile (lua_dir .. "/job.lua")
local expectations = dofile (lua_dir .. "/expectations.lua")
local hosted = dofile (lua_dir .. "/hosted-plugin.lua")

local settings = job.read (job_file)
local write = job.results (settings.results)
local format = settings.format

local function saved_preset_values (parameters)
	local values = expectations.defaults (parameters)
	if settings.saved_preset == "" then
		return values
	end
	local presets = format == "vst3" and expectations.vst3_presets (settings.list ("vstpreset"))
		or expectations.lv2_presets (settings.presets_ttl)
	for _, preset in ipairs (presets) do
		if preset.name == settings.saved_preset then
			for id, value in pairs (preset.values or {}) do
				values[id] = value
			end
		end
	end
	return values
end

local function load_saved_session ()
	assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "Ardour has no dummy audio backend")
	local session_dir = settings.session
	assert (load_session (session_dir, session_dir:match ("([^/]+)$")),
		"Ardour could not reopen the session in " .. session_dir)
end

-- The automated amount is expected where its automation stands at the playhead.
local function automation_problems (view, expected)
	local id = settings.automated
	local control = view.controls[id]
	if not control then
		return { id .. " has no control in Ardour" }
	end
	local problems = {}
	if control:automation_state () ~= ARDOUR.AutoState.Play then
		problems[#problems + 1] = id .. "'s automation is no longer playing"
	end
	local points = 0
	for _ in control:alist ():events ():iter () do
		points = points + 1
	end
	if points ~= 2 then
		problems[#problems + 1] = string.format ("%s's automation has %d points, not 2", id, points)
	end
	local playhead = Temporal.timepos_t (Session:transport_sample ())
	expected[id] = hosted.in_units (view, hosted.parameter (view, id), control:alist ():eval (playhead))
	return problems
end

-- What the round trip itself changed: parameters Ardour shows otherwise than before saving. The
-- automated amount follows the playhead, which reopening moves, so its points are checked instead.
local function round_trip_changes (view)
	local before = hosted.values_of_text (settings.shown_before_save)
	local changes = {}
	for _, parameter in ipairs (view.parameters) do
		local was, now = before[parameter.id], hosted.shown_value (view, parameter)
		if parameter.id ~= settings.automated and was and now and not hosted.same_value (parameter, was, now) then
			changes[#changes + 1] = parameter.id .. " " .. hosted.figure (was) .. "->" .. hosted.figure (now)
		end
	end
	return changes
end

local function main ()
	load_saved_session ()
	local insert = hosted.insert_on_check_track ()
	local parameters = expectations.parameters (settings.parameters)
	local view = hosted.view (insert, format, parameters)
	hosted.settle ()

	local expected = saved_preset_values (parameters)
	local problems = automation_problems (view, expected)
	for _, mismatch in ipairs (hosted.mismatches (view, expected)) do
		problems[#problems + 1] = mismatch
	end
	local changes = round_trip_changes (view)
	local detail = table.concat (problems, ", ")
	if #changes > 0 then
		detail = detail .. (detail ~= "" and "; " or "") .. "changed by saving and reopening: " .. table.concat (changes, ", ")
	end
	if detail == "" then
		detail = "holds " .. (settings.saved_preset ~= "" and settings.saved_preset or "the defaults")
			.. " and the automation, as before saving"
	end
	write ("reopened", (#problems == 0 and #changes == 0) and "OK" or "FAIL", detail)
end

job.run (write, main)
